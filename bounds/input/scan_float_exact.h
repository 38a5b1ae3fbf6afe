// Exact conversion of short decimal texts, the fast path in front of the C
// library's strtof and strtod.
#ifndef KX_SCAN_FLOAT_EXACT_H
#define KX_SCAN_FLOAT_EXACT_H

#include <stdint.h>

// Convert `text` ([-]digits[.digits][e[-]digits], as the float scanner
// collects it) when that can be done exactly, storing the correctly rounded
// value; false, with nothing stored, for every other text.
bool SecExactFloat(const char *text, float *value);
bool SecExactDouble(const char *text, double *value);

#endif

// The decimal point of floating-point output: the current locale's, which
// is the calling thread's own when it has set one with uselocale, else the
// process's.
#ifndef KX_BOUNDS_OUTPUT_PRINT_DECIMAL_POINT_H
#define KX_BOUNDS_OUTPUT_PRINT_DECIMAL_POINT_H

struct SecDecimalPoint {
    const char *text;
    int length; // bytes: a locale may write its point in several, which a
                // field's width counts as one character
};

SecDecimalPoint SecLocaleDecimalPoint();

#endif

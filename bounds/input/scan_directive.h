// The state of one call of the formatted-input engine: the directive
// record that every conversion works on, the float text, the bracket set,
// and the marks that decide the result.
#ifndef KX_SCAN_DIRECTIVE_H
#define KX_SCAN_DIRECTIVE_H

#include <stdint.h>

#include "kxbounds.h"
#include "scan_encodings.h"
#include "scan_float_text.h"
#include "scan_stream.h"

// One directive, reset at every '%' from value64 on; current and readCount
// carry over from directive to directive.
struct SecScanDirective {
    int current;       // last character read, -1 at end of input
    int readCount;     // characters read minus characters given back
    uint64_t value64;  // accumulator of the 64-bit integer path
    uint64_t value;    // accumulator for int and smaller destinations
    int sizeClass;     // 1 int, 0 short, <= -1 char, 2 long, 3 long long
    int use64;         // accumulate and store on the 64-bit path
    int minus;         // a '-' sign was read
    int overflow;      // the accumulator passed 64 bits
    void *target;      // destination; advances as text elements are stored
    size_t targetRoom; // elements still free in a text destination
    int width;         // field width, counting down as the field is read
    int hasWidth;      // a width was written
    int conv;          // SecFoldConversion of the letter; the base in use
    int convWritten;   // SecFoldConversion of the letter as written
    signed char charKind;    // SCAN_CHARS_NARROW, _UNDECIDED or _WIDE
    unsigned char suppressed; // '*': read the field, store nothing
};

// How a directive ends: a conversion completed (stored or suppressed), a
// literal matched (which counts as no conversion), or the scan stops here.
enum SecConversionEnd { SCAN_CONVERSION_DONE = 0, SCAN_CONVERSION_STOP = -1, SCAN_LITERAL_MATCHED = 1 };

struct SecScanState {
    SecScanStream *stream;
    SecScanDirective directive;
    const unsigned char *format; // on the conversion character while converting
    size_t textSize; // the size argument of a text destination
    int assigned;       // fields converted and stored
    int completed;      // conversion directives that finished, %n included
    bool formatError;
    bool nullDestination;
    bool floatTextUsed; // a floating-point field ran: its text must be wiped
    SecFloatText floatText;
};

struct SecFlagByteTable {
    unsigned char is[256];
};
extern const SecFlagByteTable kScanFlagBytes;

// Whether the byte after a '%' starts flags, a width or prefixes; when it
// does not, it is the conversion character itself and there is nothing to
// decode.
inline bool SecHasScanFlags(unsigned char afterPercent)
{
    return kScanFlagBytes.is[afterPercent] != 0;
}

// Decodes the prefixes and width after the '%' at *format; on success moves
// *format onto the conversion character and returns 0, else -1 (a width
// above 214748369), leaving *format where it was.
int SecDecodeScanFlag(const char **format, SecScanDirective *directive);

// Clears a directive record as the engine does at every '%': every field
// from value64 on, with sizeClass 1; current and readCount carry over.
inline void SecResetDirective(SecScanDirective *directive)
{
    directive->value64 = 0;
    directive->value = 0;
    directive->sizeClass = 1;
    directive->use64 = 0;
    directive->minus = 0;
    directive->overflow = 0;
    directive->target = nullptr;
    directive->targetRoom = 0;
    directive->width = 0;
    directive->hasWidth = 0;
    directive->conv = 0;
    directive->convWritten = 0;
    directive->charKind = SCAN_CHARS_UNDECIDED;
    directive->suppressed = 0;
}

int SecInputText(SecScanState *state);
int SecInputInteger(SecScanState *state);
int SecInputFloat(SecScanState *state);

// Multibyte step of wide text destinations: turns the accepted byte `first`
// (and, for a multibyte character, the bytes after it) into one wide
// character.
wchar_t SecScanWideChar(SecScanStream *stream, SecScanDirective *directive, int first);

#endif

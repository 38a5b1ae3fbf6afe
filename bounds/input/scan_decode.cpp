// Directive decoding: flags, width and size prefixes between '%' and the
// conversion character.
#include "scan_directive.h"

namespace {

// Above this, one more width digit is refused: the largest width allowed
// is 214748369.
constexpr int SCAN_WIDTH_LIMIT_BEFORE_DIGIT = 21474836;

bool IsWide64Letter(unsigned char c)
{
    return c == 'd' || c == 'i' || c == 'o' || c == 'x' || c == 'X';
}

} // namespace

// The bytes that SecDecodeScanFlag reads as part of a directive before its
// conversion character: width digits, '*', and the size and kind prefixes.
constexpr SecFlagByteTable SecMakeFlagByteTable()
{
    SecFlagByteTable table = {};
    for (const char *p = "0123456789*FNhlLjqtzwI"; *p != '\0'; ++p) {
        table.is[static_cast<unsigned char>(*p)] = 1;
    }
    return table;
}

const SecFlagByteTable kScanFlagBytes = SecMakeFlagByteTable();

int SecDecodeScanFlag(const char **format, SecScanDirective *directive)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(*format) + 1;
    for (;;) {
        const unsigned char c = *p;
        if (c >= '0' && c <= '9') {
            if (directive->width > SCAN_WIDTH_LIMIT_BEFORE_DIGIT) {
                return -1;
            }
            directive->width = directive->width * 10 + (c - '0');
            directive->hasWidth = 1;
            ++p;
            continue;
        }
        switch (c) {
        case '*':
            directive->suppressed = 1;
            break;
        case 'F':
        case 'N':
            break;
        case 'h':
            directive->charKind = SCAN_CHARS_NARROW;
            // Any run of 'h' past two still means char; stop there so a
            // long run cannot wrap the class.
            if (directive->sizeClass > -1) {
                --directive->sizeClass;
            }
            break;
        case 'l':
            if (p[1] == 'l') {
                ++p;
                directive->sizeClass = 3;
                directive->use64 = 1;
            } else {
                directive->sizeClass = 2;
                directive->use64 = 1;
                directive->charKind = SCAN_CHARS_WIDE;
            }
            break;
        case 'L':
        case 'j':
        case 'q':
        case 't':
        case 'z':
            directive->sizeClass = 3;
            directive->use64 = 1;
            break;
        case 'w':
            directive->charKind = SCAN_CHARS_WIDE;
            break;
        case 'I':
            if (p[1] == '6' && p[2] == '4') {
                p += 2;
                directive->use64 = 1;
                break;
            }
            if (p[1] == '3' && p[2] == '2') {
                p += 2;
                break;
            }
            directive->use64 = 1;
            // 'I' before d, i, o, x or X is a prefix; before anything else
            // it is itself the conversion, read as 'i'.
            *format = reinterpret_cast<const char *>(IsWide64Letter(p[1]) ? p + 1 : p);
            return 0;
        default:
            *format = reinterpret_cast<const char *>(p);
            return 0;
        }
        ++p;
    }
}

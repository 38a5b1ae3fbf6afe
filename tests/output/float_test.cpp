// Floating-point conversions: flags, '*' arguments, exactly the type that
// was passed, long results, the reserves of a long double's formatter,
// fields that cannot be written and truncation.  Texts are compared with
// the C library's own; float_differential_test.cpp draws many more.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "kxbounds.h"
#include "print_rows.h"

namespace {

TEST(FloatConversion, FlagsWidthAndPrecision)
{
    const PrintRow rows[] = {
        ENGINE_ROW(32, 8, "1.500000", "%f", 1.5),
        ENGINE_ROW(32, 10, "     1.500", "%10.3f", 1.5),
        ENGINE_ROW(32, 11, "1.500     |", "%-10.3f|", 1.5),
        ENGINE_ROW(32, 10, "-000001.50", "%010.2f", -1.5),
        ENGINE_ROW(32, 9, "+1.23e+04", "%+.2e", 12345.678),
        ENGINE_ROW(32, 9, " 1.23E+04", "% .2E", 12345.678),
        ENGINE_ROW(32, 6, "0.0001", "%g", 0.0001),
        ENGINE_ROW(32, 5, "1E-10", "%G", 1e-10),
        ENGINE_ROW(32, 2, "3.", "%#.0f", 3.0),
        ENGINE_ROW(32, 3, "inf", "%f", HUGE_VAL),
        ENGINE_ROW(32, 4, "-INF", "%F", -HUGE_VAL),
        ENGINE_ROW(32, 5, "  nan", "%5.1f", NAN),
        // '*' arguments: a negative width is left-justified, a negative
        // precision is the default 6, and g takes a precision of 0 as 1.
        ENGINE_ROW(32, 11, "1.500000  |", "%*f|", -10, 1.5),
        ENGINE_ROW(32, 12, "    1.500000", "%*f", 12, 1.5),
        ENGINE_ROW(32, 8, "1.500000", "%.*f", -3, 1.5),
        ENGINE_ROW(32, 5, "1e+02", "%.*g", 0, 123.0),
        ENGINE_ROW(32, 5, "1e+02", "%.0g", 123.0),
        // The field as the engine decoded it: a digit after '*' continues the
        // width, and a flag after a width starts a new one.
        ENGINE_ROW(32, 15, "            2.5", "%*5.1f", 1, 2.5),
        ENGINE_ROW(32, 9, "1.5     |", "%5-8.1f|", 1.5),
        // A directive of 16 bytes and more.
        ENGINE_ROW(32, 10, "+00001.500", "%+0000000000010.3f", 1.5),
        ENGINE_ROW(32, 19, "1.00 x 2.0 7 -3.000", "%.2f x %.1f %d %.3f", 1.0, 2.0, 7, -3.0),
    };
    CheckEngineRows(rows);
}

// The formatter reads exactly the type that was passed: a long double only
// with 'L' or 'q'.  Other size letters before a floating conversion take a
// double; handed to the C library as written, "ll" would make it read a
// long double where a double was passed.
TEST(FloatConversion, SizeLettersNameThePassedType)
{
    const PrintRow rows[] = {
        ENGINE_ROW(64, 8, "2.000000", "%llf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%lf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%hf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%hhf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%jf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%zf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%tf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%wf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%Nf", 2.0),
        ENGINE_ROW(64, 8, "2.000000", "%I64f", 2.0),
        ENGINE_ROW(64, 16, "2.000000e+00 3.5", "%lle %.1lf", 2.0, 3.5),
        ENGINE_ROW(64, 8, "2.500000", "%Lf", 2.5L),
        ENGINE_ROW(64, 8, "2.500000", "%qf", 2.5L),
        ENGINE_ROW(64, 8, "2.500000", "%lLf", 2.5L),
        ENGINE_ROW(64, 12, "2.500000 7 x", "%Lf %d %s", 2.5L, 7, "x"),
    };
    CheckEngineRows(rows);
}

std::string Reference(const char *format, long double value)
{
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

std::string Reference(const char *format, double value)
{
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

// Results past the 512-byte conversion buffer: long double extremes (from
// a heap block of exactly the needed size), long precisions, wide fields.
TEST(FloatConversion, LongResultsAgreeWithTheFormatter)
{
    struct Case {
        const char *format;
        bool isLong;
        long double value;
    };
    const Case cases[] = {
        {"%Lf", true, LDBL_MAX},
        {"%.40Le", true, 1.0L / 3.0L},
        {"%.30Lg", true, LDBL_MIN},
        {"%Lf", true, -LDBL_MAX},
        {"%f", false, DBL_MAX},
        {"%.161f", false, 1.0},
        {"%.162f", false, 1.0},
        {"%.1000e", false, 1.0 / 3.0},
        {"%510.1f", false, 2.0},
        {"%-600.1f", false, 2.0},
        {"%.340f", false, DBL_MIN},
    };
    std::vector<char> out(8192);
    for (const Case &c : cases) {
        const std::string expected =
            c.isLong ? Reference(c.format, c.value) : Reference(c.format, static_cast<double>(c.value));
        const int result = c.isLong ? snprintf_s(out.data(), out.size(), out.size() - 1, c.format, c.value)
                                    : snprintf_s(out.data(), out.size(), out.size() - 1, c.format,
                                                 static_cast<double>(c.value));
        EXPECT_EQ(result, static_cast<int>(expected.size())) << c.format;
        EXPECT_EQ(std::string(out.data()), expected) << c.format;
    }
}

// Doubles with no flag but '-', into a destination with room to spare:
// every letter, the values without digits, the extremes, ties,
// precisions 0 and long, and widths narrower and wider than the text, from
// digits and from '*' (negative ones included), against the C library's
// own text.  The same again with a comma as decimal point, where that
// locale is installed.
TEST(FloatConversion, PlainDoublesAgreeWithTheFormatter)
{
    const double values[] = {3.14159, 1234567.891, -0.0, 0.0, HUGE_VAL, -HUGE_VAL, NAN, -NAN, DBL_MAX, -DBL_MAX,
                             DBL_MIN, DBL_TRUE_MIN, 0.125, 2.5, -9.9999e-5};
    const char *const formats[] = {
        "%e",     "%E",     "%f",     "%F",      "%g",       "%G",         "%.0e",    "%.0f",
        "%.0g",   "%.3lf",  "%.17g",  "%.9E",    "%.10f",    "%.400f",     "%.1100G", "%12.3f|",
        "%-12.3e|", "%3.1f", "%.3f|%s", "%600.2g|", "%-600.2F|",
    };
    struct Stars {
        int width;
        int precision;
    };
    const Stars stars[] = {{15, 4}, {-15, 4}, {15, -1}, {0, 0}, {2, 400}};
    auto checkAll = [&] {
        for (const double value : values) {
            for (const char *format : formats) {
                const int length = std::snprintf(nullptr, 0, format, value, "x");
                std::string expected(static_cast<std::size_t>(length) + 1, '\0');
                std::snprintf(expected.data(), expected.size(), format, value, "x");
                expected.pop_back();
                CheckPrintCall(format, 4096, length, expected, true, [&](char *dest, std::size_t size) {
                    return snprintf_s(dest, size, size - 1, format, value, "x");
                });
            }
            for (const Stars &s : stars) {
                for (const char *format : {"%*.*g|", "%*.*F|", "%*.*e|"}) {
                    const int length = std::snprintf(nullptr, 0, format, s.width, s.precision, value);
                    std::string expected(static_cast<std::size_t>(length) + 1, '\0');
                    std::snprintf(expected.data(), expected.size(), format, s.width, s.precision, value);
                    expected.pop_back();
                    CheckPrintCall(format, 4096, length, expected, true, [&](char *dest, std::size_t size) {
                        return snprintf_s(dest, size, size - 1, format, s.width, s.precision, value);
                    });
                }
            }
        }
    };
    checkAll();
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        ASSERT_EQ(Reference("%.1f", 2.5), "2,5");
        checkAll();
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
}

// A long double's result is made in a reserve of precision + 4974 bytes; a
// field at least that wide needs the reserve raised to hold it and its
// terminator.  Fields one short of the reserve, as wide as it and one wider,
// for every letter, written and from '*', left-justified and zero-padded:
// into a buffer that fits the text exactly (the text then comes through
// the conversion buffer or a heap block), one byte short of it, and one
// with room to spare (straight into the destination).  Doubles take the
// same fields around precision + 351 bytes, their reserve before they had
// digits of their own: padded by the field writer, cut by the room.
TEST(FloatConversion, FieldsAtTheReserve)
{
    struct Reserve {
        bool isLong;
        int precision; // -1: none written, the default 6
        int needed;
    };
    const Reserve reserves[] = {
        {false, 3, 3 + 351},
        {false, -1, 6 + 351},
        {false, 200, 200 + 351}, // past the conversion buffer
        {true, 3, 3 + 4974},
        {true, -1, 6 + 4974},
    };
    const char *const fields[] = {"%", "%-", "%0", "%*"};
    for (const Reserve &r : reserves) {
        for (const int width : {r.needed - 1, r.needed, r.needed + 1}) {
            for (const char *field : fields) {
                for (const char letter : {'e', 'E', 'f', 'F', 'g', 'G'}) {
                    const bool fromArgument = field[1] == '*';
                    std::string format = field;
                    if (!fromArgument) {
                        format += std::to_string(width);
                    }
                    if (r.precision >= 0) {
                        format += '.';
                        format += std::to_string(r.precision);
                    }
                    format += r.isLong ? "L" : "";
                    format += {letter, '|'};
                    // The C library's formatter and the engine take the
                    // same arguments.
                    using Printer = int (*)(char *, std::size_t, const char *, ...);
                    auto run = [&](Printer print, char *dest, std::size_t size) {
                        const char *f = format.c_str();
                        if (r.isLong) {
                            return fromArgument ? print(dest, size, f, width, -1.5L) : print(dest, size, f, -1.5L);
                        }
                        return fromArgument ? print(dest, size, f, width, -1.5) : print(dest, size, f, -1.5);
                    };
                    std::string expected(static_cast<std::size_t>(width) + 2, '\0');
                    ASSERT_EQ(run(std::snprintf, expected.data(), expected.size()), width + 1) << format;
                    expected.resize(static_cast<std::size_t>(width) + 1);
                    auto call = [&](char *dest, std::size_t size) { return run(EngineCall, dest, size); };
                    const int length = static_cast<int>(expected.size());
                    const auto n = expected.size();
                    CheckPrintCall(format, n + 1, length, expected, true, call);
                    CheckPrintCall(format, n, PRINT_TRUNCATED, std::string_view(expected).substr(0, n - 1), true,
                                   call);
                    // Further short: a fit test that let a field overrun
                    // the room by more than the terminator's byte would
                    // write past the destination's end.
                    CheckPrintCall(format, n - 2, PRINT_TRUNCATED, std::string_view(expected).substr(0, n - 3), true,
                                   call);
                    CheckPrintCall(format, n + 64, length, expected, true, call);
                }
            }
        }
    }
}

// A field that cannot be written fails the call as an invalid directive
// does, whatever comes after it: a precision past its bound (214748011 for
// a double, 214743388 for a long double), written or from '*'.  The largest
// precision accepted is written, and cut by the room like any other text.
TEST(FloatConversion, FieldsThatCannotBeWrittenFailTheCall)
{
    const std::string ones = "1." + std::string(29, '0');
    const PrintRow rows[] = {
        ENGINE_ROW(32, PRINT_ERROR, "", "%.214748012f|%d", 1.0, 7),
        ENGINE_ROW(32, PRINT_ERROR, "", "ab%.*f|%d", 214748012, 1.0, 7),
        ENGINE_ROW(32, PRINT_ERROR, "", "%.214743389Lf|%d", 1.0L, 7),
        ENGINE_ROW(32, PRINT_ERROR, "", "%d%.214748100e|%d|%s", 5, 1.0, 7, "x"),
        ENGINE_ROW(32, PRINT_ERROR, "", "%.*g", 214748360, 0.5),
        ENGINE_ROW(32, PRINT_TRUNCATED, "1.00000000000000000000000000000", "%.214748011f", 1.0),
        ENGINE_ROW(32, PRINT_TRUNCATED, "3.33333333333333348136306995002", "%.*e", 214748011, 10.0 / 3),
        ENGINE_ROW(32, PRINT_TRUNCATED, "0.00000000000000000000000000000", "%.214748011f", 1e-300),
        ENGINE_ROW(32, PRINT_TRUNCATED, "0.50000000000000000000000000000", "%#.214748011g", 0.5),
    };
    CheckEngineRows(rows);
    char out[16];
    EXPECT_EQ(snprintf_s(out, sizeof out, sizeof out - 1, "%.214748012f", 1.0), -1);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(snprintf_truncated_s(out, sizeof out, "%.214748012f", 1.0), -1);
    EXPECT_EQ(snprintf_truncated_s(out, sizeof out, "%.214748011f", 1.0), 15);
    EXPECT_EQ(std::string(out), ones.substr(0, 15));
}

TEST(FloatConversion, Truncation)
{
    const PrintRow rows[] = {
        ENGINE_ROW(4, PRINT_TRUNCATED, "1.5", "%f", 1.5),
        ENGINE_ROW(3, PRINT_TRUNCATED, "ab", "ab%f", 1.5),
        ENGINE_ROW(9, 8, "1.500000", "%f", 1.5),
        ENGINE_ROW(8, PRINT_TRUNCATED, "1.50000", "%f", 1.5),
        // A long precision from the heap, cut to the buffer.
        ENGINE_ROW(16, PRINT_TRUNCATED, "1.0000000000000", "%.100000f", 1.0),
        ENGINE_ROW(16, PRINT_TRUNCATED, "               ", "%100000f", 1.0),
    };
    CheckEngineRows(rows);
}

// Destinations with room to spare, with exactly the room of the text, and
// sizes around 354 bytes (a double's former reserve at precision 3): the
// bytes are the same, and nothing after the terminator is written.
TEST(FloatConversion, DirectAndBufferedResultsAgree)
{
    constexpr std::size_t kReserve = 3 + 351;
    const char *const formats[] = {"%.3f", "%.3f|%s", "a%-12.3e|", "%10.3g"};
    for (const char *format : formats) {
        char reference[64];
        const int referenceLength = std::snprintf(reference, sizeof reference, format, 12345.6789, "tail");
        const std::string expected(reference, static_cast<std::size_t>(referenceLength));
        for (const std::size_t size : {kReserve + 1, kReserve, kReserve - 1, expected.size() + 1}) {
            std::vector<char> out(size, '\x55');
            const int result = snprintf_truncated_s(out.data(), size, format, 12345.6789, "tail");
            EXPECT_EQ(result, static_cast<int>(expected.size())) << format << " into " << size;
            EXPECT_EQ(std::string(out.data()), expected) << format << " into " << size;
            for (std::size_t i = expected.size() + 1; i < size; ++i) {
                ASSERT_EQ(out[i], '\x55') << format << " into " << size << ": byte " << i << " written";
            }
        }
    }
}

} // namespace

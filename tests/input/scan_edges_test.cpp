// Scans at the edges of a file's state, side by side with the C library's
// fscanf (files) or sscanf (strings) on the same bytes: a byte-order mark
// whole or broken off, at the start of the file or not; a read error after
// every number of bytes; wide-oriented and unoriented files; and %n after
// white space that meets the end of the input.  Each row compares the
// result, the stored bytes, the position, the end-of-file and error flags
// and what the caller reads next.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include <unistd.h>

#include "kxbounds.h"
#include "scan_string.h"

namespace {

constexpr int kUntouched = -7;

// A format in both spellings: ours takes the size of a text destination.
struct Form {
    const char *format;
    bool text; // one text destination, else two int destinations
};
const Form kForms[] = {{"%c", true}, {"%c%c", true}, {"%s", true}, {"%d %d", false}, {"%s %d", false}};

// What one scan left: the result, what it stored and the file's state.
struct Seen {
    int result = 0;
    std::string stored;
    int numbers[2] = {kUntouched, kUntouched};
    long position = 0;
    int eof = 0;
    int error = 0;
    std::string rest;
};

bool operator==(const Seen &a, const Seen &b)
{
    return a.result == b.result && a.stored == b.stored && a.numbers[0] == b.numbers[0] &&
           a.numbers[1] == b.numbers[1] && a.position == b.position && (a.eof != 0) == (b.eof != 0) &&
           (a.error != 0) == (b.error != 0) && a.rest == b.rest;
}

std::ostream &operator<<(std::ostream &out, const Seen &seen)
{
    return out << "result " << seen.result << ", stored \"" << seen.stored << "\", numbers " << seen.numbers[0]
               << " " << seen.numbers[1] << ", at " << seen.position << ", eof " << seen.eof << ", error "
               << seen.error << ", then \"" << seen.rest << "\"";
}

// The destinations of `form` for our scan, or the C library's.  A counter
// that `watch` points at is read as soon as the scan returns.
Seen Scan(FILE *file, const Form &form, bool ours, const int *watch = nullptr, int *watched = nullptr)
{
    Seen seen;
    char text[16] = {};
    if (form.text && std::strcmp(form.format, "%c%c") == 0) {
        seen.result = ours ? fscanf_s(file, form.format, &text[0], 1u, &text[1], 1u)
                           : std::fscanf(file, form.format, &text[0], &text[1]);
    } else if (form.text) {
        seen.result = ours ? fscanf_s(file, form.format, text, 16u) : std::fscanf(file, form.format, text);
    } else if (form.format[1] == 's') {
        seen.result = ours ? fscanf_s(file, form.format, text, 16u, &seen.numbers[0])
                           : std::fscanf(file, form.format, text, &seen.numbers[0]);
    } else {
        seen.result = ours ? fscanf_s(file, form.format, &seen.numbers[0], &seen.numbers[1])
                           : std::fscanf(file, form.format, &seen.numbers[0], &seen.numbers[1]);
    }
    if (watch != nullptr) {
        *watched = *watch;
    }
    seen.stored = text;
    seen.position = std::ftell(file);
    seen.eof = std::feof(file);
    seen.error = std::ferror(file);
    for (int c; seen.rest.size() < 32 && (c = std::fgetc(file)) != EOF;) {
        seen.rest.push_back(static_cast<char>(c));
    }
    return seen;
}

// A temporary file holding `content`, positioned at `start`.
FILE *FileAt(const std::string &content, long start)
{
    FILE *file = std::tmpfile();
    if (file != nullptr) {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fseek(file, start, SEEK_SET);
    }
    return file;
}

// A temporary file holding `content`, at 0, on which no stdio call was
// made: it has no orientation yet.
FILE *UnorientedFile(const std::string &content)
{
    FILE *file = std::tmpfile();
    if (file != nullptr && (::write(fileno(file), content.data(), content.size()) !=
                                static_cast<ssize_t>(content.size()) ||
                            ::lseek(fileno(file), 0, SEEK_SET) != 0)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// ------------------------------------------------------------ byte-order mark

// How the scan meets the file: from position 0, from elsewhere (the same
// bytes after one more), or at 0 after the caller read the first byte and
// pushed it back.
enum Start { AT_ZERO, ELSEWHERE, PUSHED_BACK };

struct MarkCase {
    const char *what;
    std::string content;
};
const MarkCase kMarkCases[] = {
    {"EF", "\xEF"},
    {"EF BB", "\xEF\xBB"},
    {"EF BB BF", "\xEF\xBB\xBF"},
    {"EF BB BF and text", "\xEF\xBB\xBF"
                          "12 ab"},
    {"EF and text", "\xEF"
                    "12 ab"},
    {"EF BB and a space", "\xEF\xBB 7"},
};

FILE *MarkFile(const std::string &content, Start start)
{
    if (start == ELSEWHERE) {
        return FileAt("z" + content, 1);
    }
    FILE *file = FileAt(content, 0);
    if (file != nullptr && start == PUSHED_BACK) {
        std::ungetc(std::fgetc(file), file);
    }
    return file;
}

// Ours against fscanf on the same file, where a whole mark at position 0
// is skipped first for fscanf, as our scan skips it.
TEST(ScanByteOrderMark, AsTheCLibraryOnceAWholeMarkAtZeroIsSkipped)
{
    for (const MarkCase &row : kMarkCases) {
        for (const Start start : {AT_ZERO, ELSEWHERE, PUSHED_BACK}) {
            for (const Form &form : kForms) {
                FILE *ours = MarkFile(row.content, start);
                FILE *theirs = MarkFile(row.content, start);
                ASSERT_TRUE(ours != nullptr && theirs != nullptr);
                if (start != ELSEWHERE && row.content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                    std::fseek(theirs, 3, SEEK_SET);
                }
                const Seen oursSeen = Scan(ours, form, true);
                const Seen theirsSeen = Scan(theirs, form, false);
                EXPECT_EQ(oursSeen, theirsSeen)
                    << row.what << (start == AT_ZERO ? " at 0" : start == ELSEWHERE ? " at 1" : " pushed back at 0")
                    << ", " << form.format;
                std::fclose(ours);
                std::fclose(theirs);
            }
        }
    }
}

// ---------------------------------------------------------------- read errors

// A file whose reads give `content`, except that the read at byte
// `failAt` fails once with EIO.  With `seekable` it also tells its
// position.  Reads after the failure are counted.
struct FailingSource {
    std::string content;
    size_t failAt;
    size_t at = 0;
    bool failed = false;
    int readsAfterFailure = 0;
};

ssize_t ReadFailing(void *cookie, char *to, size_t wanted)
{
    auto *source = static_cast<FailingSource *>(cookie);
    if (source->failed) {
        ++source->readsAfterFailure;
    }
    if (!source->failed && source->at == source->failAt) {
        source->failed = true;
        errno = EIO;
        return -1;
    }
    size_t end = source->content.size();
    if (!source->failed && source->failAt < end) {
        end = source->failAt;
    }
    const size_t n = std::min(wanted, end - source->at);
    std::memcpy(to, source->content.data() + source->at, n);
    source->at += n;
    return static_cast<ssize_t>(n);
}

int SeekFailing(void *cookie, off64_t *offset, int whence)
{
    auto *source = static_cast<FailingSource *>(cookie);
    if (whence != SEEK_CUR || *offset != 0) {
        return -1;
    }
    *offset = static_cast<off64_t>(source->at);
    return 0;
}

FILE *OpenFailing(FailingSource *source, bool seekable)
{
    cookie_io_functions_t functions = {};
    functions.read = ReadFailing;
    if (seekable) {
        functions.seek = SeekFailing;
    }
    return fopencookie(source, "r", functions);
}

// Whether a failure at `failAt` comes while the bytes before it may still
// begin a byte-order mark: the scan reads on to tell, as far as the failure.
bool MarkProbeMeets(const std::string &content, size_t failAt)
{
    return failAt >= 1 && failAt < 3 && content.compare(0, failAt, std::string("\xEF\xBB", failAt)) == 0;
}

// After a read error the scan reads no more, and ends as fscanf ends: a
// failure in the first bytes is no broken byte-order mark to read past.
TEST(ScanReadError, EndsTheScanAsTheCLibraryDoes)
{
    const std::string contents[] = {"12 34", "\xEF\xBB"
                                             "7 8",
                                    "\xEF"
                                    "ab cd",
                                    "\xEF\xBB\xBF"
                                    "5 6"};
    for (const std::string &content : contents) {
        for (size_t failAt = 0; failAt <= content.size(); ++failAt) {
            for (const bool seekable : {false, true}) {
                for (const Form &form : kForms) {
                    // A whole mark before the failure, from position 0 of a
                    // file with a position, is skipped first for fscanf.
                    const bool skipped = seekable && failAt >= 3 && content.compare(0, 3, "\xEF\xBB\xBF") == 0;
                    FailingSource oursSource = {content, failAt};
                    FailingSource theirsSource = {skipped ? content.substr(3) : content,
                                                  skipped ? failAt - 3 : failAt};
                    FILE *ours = OpenFailing(&oursSource, seekable);
                    FILE *theirs = OpenFailing(&theirsSource, seekable);
                    ASSERT_TRUE(ours != nullptr && theirs != nullptr);
                    int oursLate = 0;
                    int theirsLate = 0;
                    Seen oursSeen = Scan(ours, form, true, &oursSource.readsAfterFailure, &oursLate);
                    Seen theirsSeen = Scan(theirs, form, false, &theirsSource.readsAfterFailure, &theirsLate);
                    const std::string what = "\"" + content + "\" failing at " + std::to_string(failAt) +
                                             (seekable ? ", seekable, " : ", ") + form.format;
                    EXPECT_EQ(oursLate, 0) << what;
                    EXPECT_EQ(theirsLate, 0) << what;
                    if (skipped) {
                        oursSeen.position -= 3;
                    }
                    if (MarkProbeMeets(content, failAt)) {
                        // Our scan read on to tell a mark, where fscanf
                        // stopped before the failure: the same fields, and
                        // the failure is ours to report.
                        EXPECT_EQ(oursSeen.result, theirsSeen.result) << what;
                        EXPECT_EQ(oursSeen.stored, theirsSeen.stored) << what;
                        EXPECT_EQ(oursSeen.numbers[0], theirsSeen.numbers[0]) << what;
                        EXPECT_EQ(oursSeen.numbers[1], theirsSeen.numbers[1]) << what;
                        EXPECT_NE(oursSeen.error, 0) << what;
                    } else {
                        EXPECT_EQ(oursSeen, theirsSeen) << what;
                    }
                    std::fclose(ours);
                    std::fclose(theirs);
                }
            }
        }
    }
}

// The reads that the scan itself makes stop at the error: nothing is read
// after it before the scan returns.
TEST(ScanReadError, NoReadAfterTheFailure)
{
    FailingSource source = {"\xEF\xBB"
                            "7 8",
                            1};
    FILE *file = OpenFailing(&source, true);
    ASSERT_NE(file, nullptr);
    char word[8] = {};
    EXPECT_EQ(fscanf_s(file, "%s", word, 8u), 1);
    EXPECT_STREQ(word, "\xEF");
    EXPECT_EQ(source.readsAfterFailure, 0);
    EXPECT_NE(std::ferror(file), 0);
    std::fclose(file);
}

// ---------------------------------------------------------------- orientation

// A wide-oriented file is refused without a byte read: its multibyte
// characters stay whole for the wide reader.  An unoriented file becomes
// byte-oriented, as with fscanf.
TEST(ScanOrientation, AsTheCLibrary)
{
    const char *const saved = std::setlocale(LC_ALL, nullptr);
    const std::string locale = saved != nullptr ? saved : "C";
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no UTF-8 locale";
    }
    for (const bool ours : {true, false}) {
        const char *who = ours ? "ours" : "fscanf";
        FILE *wide = UnorientedFile("a\xC3\xA9"
                                    "b cd");
        ASSERT_NE(wide, nullptr);
        ASSERT_GT(std::fwide(wide, 1), 0);
        ASSERT_EQ(std::fgetwc(wide), L'a');
        char word[16] = "untouched";
        const int result = ours ? fscanf_s(wide, "%s", word, 16u) : std::fscanf(wide, "%s", word);
        EXPECT_EQ(result, -1) << who;
        EXPECT_STREQ(word, "untouched") << who;
        EXPECT_EQ(std::fgetwc(wide), static_cast<wint_t>(0xE9)) << who;
        EXPECT_EQ(std::fgetwc(wide), L'b') << who;
        std::fclose(wide);

        FILE *plain = UnorientedFile("12");
        ASSERT_NE(plain, nullptr);
        ASSERT_EQ(std::fwide(plain, 0), 0);
        int value = kUntouched;
        EXPECT_EQ(ours ? fscanf_s(plain, "%d", &value) : std::fscanf(plain, "%d", &value), 1) << who;
        EXPECT_LT(std::fwide(plain, 0), 0) << who;
        EXPECT_LT(std::fwide(plain, 1), 0) << who;
        std::fclose(plain);
    }
    std::setlocale(LC_ALL, locale.c_str());
}

// ------------------------------------------------- %n after white space at the end

struct CountCase {
    const char *input;
    const char *format; // a number, then one or two %n
    bool sameResult;    // the result stays ours where white space alone met the end
};
const CountCase kCountCases[] = {
    {"12   ", "%d %n", true},     {"12", "%d %n", true},       {"12 \t\n", "%d %n %n", true},
    {"12  ", "%d %n%d", true},    {"12  ", "%d%n %n", true},   {"12 x", "%d %n", true},
    {"   ", "%n %n", true},       {"   ", " %n", false},       {"", " %n", false},
};

// The counts that sscanf and fscanf store, and sscanf's result where it
// is ours.
TEST(ScanCountAtTheEnd, StoredAsTheCLibrary)
{
    for (const CountCase &row : kCountCases) {
        const bool leadingCount = row.format[1] == 'n';
        const bool numberFirst = !leadingCount && row.format[1] == 'd';
        int number = kUntouched;
        int counts[2] = {kUntouched, kUntouched};
        int theirsCounts[2] = {kUntouched, kUntouched};
        int theirsNumber = kUntouched;
        int ours;
        int theirs;
        if (numberFirst) {
            ours = ScanString(row.input, row.format, &number, &counts[0], &counts[1]);
            theirs = std::sscanf(row.input, row.format, &theirsNumber, &theirsCounts[0], &theirsCounts[1]);
        } else {
            ours = ScanString(row.input, row.format, &counts[0], &counts[1]);
            theirs = std::sscanf(row.input, row.format, &theirsCounts[0], &theirsCounts[1]);
        }
        const std::string what = std::string(row.format) + " on \"" + row.input + "\"";
        EXPECT_EQ(counts[0], theirsCounts[0]) << what;
        EXPECT_EQ(counts[1], theirsCounts[1]) << what;
        EXPECT_EQ(number, theirsNumber) << what;
        if (row.sameResult) {
            EXPECT_EQ(ours, theirs) << what;
        } else {
            EXPECT_EQ(ours, SCAN_INPUT_END) << what;
        }

        // The same through a file.
        if (!numberFirst) {
            continue;
        }
        FILE *oursFile = FileAt(row.input, 0);
        FILE *theirsFile = FileAt(row.input, 0);
        ASSERT_TRUE(oursFile != nullptr && theirsFile != nullptr);
        int fileCounts[2][2] = {{kUntouched, kUntouched}, {kUntouched, kUntouched}};
        int fileNumbers[2] = {kUntouched, kUntouched};
        EXPECT_EQ(fscanf_s(oursFile, row.format, &fileNumbers[0], &fileCounts[0][0], &fileCounts[0][1]),
                  std::fscanf(theirsFile, row.format, &fileNumbers[1], &fileCounts[1][0], &fileCounts[1][1]))
            << what;
        EXPECT_EQ(fileCounts[0][0], fileCounts[1][0]) << what;
        EXPECT_EQ(fileCounts[0][1], fileCounts[1][1]) << what;
        EXPECT_EQ(std::ftell(oursFile), std::ftell(theirsFile)) << what;
        EXPECT_EQ(std::feof(oursFile) != 0, std::feof(theirsFile) != 0) << what;
        std::fclose(oursFile);
        std::fclose(theirsFile);
    }
}

} // namespace

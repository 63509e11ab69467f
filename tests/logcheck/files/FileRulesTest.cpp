// Line lists, packed or not, held or only counted, whole-file reads and writes with their error texts, the limits a
// reader keeps, what a charger log is refused for, and the save dialog's extension rule.

#include "LineFiles.h"
#include "TestSupport.h"
#include "errors/AppError.h"
#include "files/FileBytes.h"
#include "files/LineList.h"
#include "files/LineStore.h"
#include "files/LogFile.h"
#include "files/WindowFileNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace logcheck;

namespace {

using testsupport::TempDir;
using Lines = std::vector<std::string>;

// Copies each line out of the store into a string of its own, so that a whole store can be
// compared with a list of expected lines in one check.
std::vector<std::string> storedLines(const LineStore &store) {
    std::vector<std::string> result;
    for (const std::string_view line : store.lines())
        result.emplace_back(line);
    return result;
}

// "@" stands for the test's temporary folder.
std::string inFolder(std::string text, const std::string &folder) {
    // The search goes on behind the folder just put in, not at its start: an "@" in the folder's
    // own path would otherwise be replaced again and again without end. With "@/a" and "/tmp/x"
    // the next search starts at index 6.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

struct SplitCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores; the same goes for the other tables here.
    const char *name;
    // The exact bytes of the file. The expected lines beside it hold no line ends.
    std::string file;
    Lines lines;
};

// A file is read 64 KiB at a time: a line end may begin in one read and end in the next.
const std::string filled(65535, 'a');

// In the cases across two reads, 65535 letters put the CR at byte 65536, the last of the first
// read. Whether it stands alone or is half of a CR LF is known only from the next read: "\n"
// completes it, "b" starts a new line, and a second "\r" ends an empty line. The case with a NUL
// gives its lengths, 11 with the LF and 10 without, because a plain literal would stop at the NUL.
const SplitCase splitCases[] = {
    {"EmptyFile", "", {}},
    {"LastLineWithoutLineEnd", "a\nb", {"a", "b"}},
    {"LineEndAtTheEndAddsNoLine", "a\nb\n", {"a", "b"}},
    {"OnlyALineEnd", "\n", {""}},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"LoneCr", "a\rb\r", {"a", "b"}},
    {"CrThenCrLfAreTwoLineEnds", "a\r\r\nb", {"a", "", "b"}},
    {"LfCrAreTwoLineEnds", "a\n\rb", {"a", "", "b"}},
    {"MixedLineEndsInOneRead", "a\rb\nc\r\nd\n\re\n\nf", {"a", "b", "c", "d", "", "e", "", "f"}},
    {"EmptyLinesInsideAreKept", "a\n\n\nb", {"a", "", "", "b"}},
    {"BytesUnchanged", std::string("\xEF\xBB\xBF \t\xFF\0x  \n", 11), {std::string("\xEF\xBB\xBF \t\xFF\0x  ", 10)}},
    {"CrLfAcrossTwoReads", filled + "\r\nb", {filled, "b"}},
    {"CrAtTheEndOfAReadThenText", filled + "\rb", {filled, "b"}},
    {"CrAtTheEndOfAReadThenCrLf", filled + "\r\r\n", {filled, ""}},
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

// The text splitter, the whole-file line reader and the packed line store agree on every case.
TEST_P(SplitLines, InTextAndFromFile) {
    const SplitCase &c = GetParam();
    // Checked against the table first, since the limit tests further down take this splitter's
    // answer as the expected one.
    EXPECT_EQ(::splitLines(c.file), c.lines);

    TempDir dir;
    const std::string path = dir.file("lines.txt");
    writeFileBytes(path, c.file);
    EXPECT_EQ(loadLines(path), c.lines);
    EXPECT_EQ(storedLines(loadLineStore(path)), c.lines);

    // Counted rather than held, the same lines: how many, their bytes, and the first two as they are.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LineLimitHit limitHit = LineLimitHit::None;
    // Both limits are left at zero, which sets no limit. The 2 is how many lines from the start
    // are kept as text, and the descriptor stays the test's to close.
    const LineCount count = countLines(fd, {}, limitHit, 2);
    ::close(fd);
    EXPECT_EQ(limitHit, LineLimitHit::None);
    EXPECT_EQ(count.lines, c.lines.size());
    // Line ends are not part of the text: "a\r\nb\r\n" is six bytes long but counts two.
    std::size_t textBytes = 0;
    for (const std::string &line : c.lines)
        textBytes += line.size();
    EXPECT_EQ(count.textBytes, textBytes);
    // The smaller of 2 and the number of lines keeps the end iterator inside the list: an empty
    // file gives 0 and so an empty list. The type is spelled out because std::ssize is signed and
    // std::min needs both arguments of one type.
    EXPECT_EQ(storedLines(count.first),
              Lines(c.lines.begin(), c.lines.begin() + std::min<std::ptrdiff_t>(2, std::ssize(c.lines))));
}

INSTANTIATE_TEST_SUITE_P(FileRules, SplitLines, testing::ValuesIn(splitCases),
                         [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

struct LimitCase {
    const char *name;
    std::string file;
    // Zero means no limit, here and for the lines, so each case tries one limit alone.
    std::uint64_t byteLimit;
    std::uint64_t lineLimit;
    LineLimitHit hit;
};

// A limit may be reached but not passed: "abc\n" fits in 4 bytes, and one more byte is too many.
// Lines are counted even without their end, so the "d" after three ended lines is a fourth. Bytes
// include line ends, so two CR LF make 4 and pass a limit of 3 although no line holds any text.
const LimitCase limitCases[] = {
    {"AsManyLinesAsAllowed", "a\nb\nc\n", 0, 3, LineLimitHit::None},
    {"ALastLineWithoutItsEndIsOneTooMany", "a\nb\nc\nd", 0, 3, LineLimitHit::Lines},
    {"OnlyLineEndsOneTooMany", "\n\n\n\n", 0, 3, LineLimitHit::Lines},
    {"CrLfIsOneLineEnd", "a\r\nb\r\nc\r\n", 0, 3, LineLimitHit::None},
    {"AsManyBytesAsAllowed", "abc\n", 4, 0, LineLimitHit::None},
    {"OneByteTooMany", "abc\nd", 4, 0, LineLimitHit::Bytes},
    {"LineEndsCountAsBytes", "\r\n\r\n", 3, 0, LineLimitHit::Bytes},
};

class ReadLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(ReadLimits, StopAtTheFirstOneExceeded) {
    const LimitCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.file("limited.txt");
    writeFileBytes(path, c.file);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LineLimitHit limitHit = LineLimitHit::None;
    const LineStore store = readLineStore(fd, {c.byteLimit, c.lineLimit}, limitHit);
    EXPECT_EQ(limitHit, c.hit);
    // Lines are compared only for a file read to its end; what the store holds after a stop is
    // left open here.
    if (limitHit == LineLimitHit::None) {
        EXPECT_EQ(storedLines(store), ::splitLines(c.file));
    }
    // Lines counted rather than held stop at the same limit.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    // The first read moved the offset of this same descriptor, so without the rewind the count
    // would start where that read stopped.
    const LineCount count = countLines(fd, {c.byteLimit, c.lineLimit}, limitHit, 1);
    ::close(fd);
    EXPECT_EQ(limitHit, c.hit);
    if (limitHit == LineLimitHit::None) {
        EXPECT_EQ(count.lines, ::splitLines(c.file).size());
    }
}

INSTANTIATE_TEST_SUITE_P(FileRules, ReadLimits, testing::ValuesIn(limitCases),
                         [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

struct LogRefusalCase {
    const char *name;
    const char *path;    // "@" stands for the test's temporary folder
    const char *message; // likewise
};

// The limits stand here as plain numbers while the files are made from the constants, so a changed
// limit must be changed in these messages too. 536870912 bytes are 512 MiB, that is 512 * 1024 *
// 1024.
const LogRefusalCase logRefusalCases[] = {
    {"Missing", "@/missing.log", "Unable to open file \"@/missing.log\": it does not exist"},
    {"Folder", "@", "Unable to open file \"@\": it is a folder, not a file"},
    {"Device", "/dev/null", "Unable to open file \"/dev/null\": a device, not a file"},
    {"Fifo", "@/fifo.log", "Unable to open file \"@/fifo.log\": a pipe, not a file"},
    {"MoreLinesThanALogMayHave", "@/lines.log",
     "Log too large: \"@/lines.log\" has more than 2000000 lines; at most 2000000 lines and 512 MiB are checked"},
    {"MoreBytesThanALogMayHave", "@/large.log",
     "Log too large: \"@/large.log\" has more than 536870912 bytes; at most 2000000 lines and 512 MiB are checked"},
};

class LogRefusals : public testing::TestWithParam<LogRefusalCase> {};

// Returns the message of the refusal. The text for a read that succeeded matches no entry of the
// table, so a refusal that fails to come shows up as a difference. Exceptions of other types pass
// through.
std::string refusalOf(const std::function<void()> &read) {
    try {
        read();
    } catch (const AppError &error) {
        return error.what();
    }
    return "no error raised";
}

// A log outlined without its lines being held is refused exactly as one loaded whole, so that a program may learn
// that a file would be refused before it lets anything go; a FIFO without a writer is not waited for.
TEST_P(LogRefusals, OutlinedAsLoaded) {
    const LogRefusalCase &c = GetParam();
    TempDir dir;
    // One line end more than allowed makes one empty line too many, while the file stays far below
    // the byte limit.
    writeFileBytes(dir.file("lines.log"), std::string(logLineLimit + 1, '\n'));
    writeFileBytes(dir.file("large.log"), "");
    // Lengthening the empty file gives it one byte too many without writing them. The added bytes
    // read as NUL and hold no line end, so only the byte limit can be passed.
    ASSERT_EQ(::truncate(dir.file("large.log").c_str(), static_cast<off_t>(logByteLimit) + 1), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.log").c_str(), 0600), 0);
    const std::string path = inFolder(c.path, dir.path());
    const std::string message = inFolder(c.message, dir.path());
    EXPECT_EQ(refusalOf([&] { loadLogFile(path); }), message);
    EXPECT_EQ(refusalOf([&] { outlineLogFile(path); }), message);
}

INSTANTIATE_TEST_SUITE_P(FileRules, LogRefusals, testing::ValuesIn(logRefusalCases),
                         [](const testing::TestParamInfo<LogRefusalCase> &info) { return std::string(info.param.name); });

// A log as many lines long as it may be is taken, and its outline counts what loading it holds.
TEST(FileRules, OutlineCountsWhatALoadedLogHolds) {
    TempDir dir;
    const std::string path = dir.file("charger.log");
    std::string log = "Kerva transactions export\r\nKEY,\r\n";
    for (std::size_t line = 3; line < logLineLimit; ++line)
        log += line % 2 == 0 ? "1/a,S\r\n" : "\r";
    writeFileBytes(path, log + "last");
    const LineStore loaded = loadLogFile(path);
    const LineCount outline = outlineLogFile(path);
    EXPECT_EQ(outline.lines, logLineLimit);
    EXPECT_EQ(outline.lines, loaded.size());
    EXPECT_EQ(outline.textBytes, loaded.textBytes());
    EXPECT_EQ(storedLines(outline.first), (Lines{"Kerva transactions export", "KEY,"}));
}

TEST(FileRules, SavedLinesEndInLineFeeds) {
    TempDir dir;
    const std::string path = dir.file("saved.txt");
    // The old content is 27 bytes and the new one 8, so anything left of the old file would show.
    writeFileBytes(path, "an older and longer content");
    saveLines(path, {"a;b", "", "c\r"});
    // A CR inside a line is written as it is, with the LF behind it. Read back, the two would be
    // one line end and the line only "c".
    EXPECT_EQ(readFileBytes(path), "a;b\n\nc\r\n");
}

struct FileErrorCase {
    const char *name;
    bool save;
    const char *path;    // "@" stands for the test's temporary folder
    const char *message; // likewise
};

// /dev/full can be opened but refuses every write for lack of space, so that case gets past the
// creation and fails in the writing.
const FileErrorCase fileErrorCases[] = {
    {"OpenAMissingFile", false, "@/missing.txt", "Unable to open file \"@/missing.txt\": it does not exist"},
    {"OpenAFolder", false, "@", "Unable to open file \"@\": it is a folder, not a file"},
    {"CreateInAMissingFolder", true, "@/no/such.txt", "Unable to create file \"@/no/such.txt\""},
    {"CreateOverAFolder", true, "@", "Unable to create file \"@\""},
    {"WriteToAFullDisk", true, "/dev/full", "Stream write error"},
};

class FileErrors : public testing::TestWithParam<FileErrorCase> {};

TEST_P(FileErrors, SayWhatFailedOnWhichFile) {
    const FileErrorCase &c = GetParam();
    TempDir dir;
    const std::string path = inFolder(c.path, dir.path());
    try {
        if (c.save)
            saveLines(path, {"line"});
        else
            loadLines(path);
        // Reached only when nothing was thrown; it records the failure and leaves the test.
        FAIL() << "no error raised";
    } catch (const AppError &error) {
        EXPECT_EQ(std::string(error.what()), inFolder(c.message, dir.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(FileRules, FileErrors, testing::ValuesIn(fileErrorCases),
                         [](const testing::TestParamInfo<FileErrorCase> &info) { return std::string(info.param.name); });

struct ExtensionCase {
    const char *name;
    const char *typed;
    bool exactNameExists;
    const char *saved;
};

// Only a dot after the last slash counts, so "/data.d/report" still gets ".csv", while a dot at
// the very end is enough to leave the name alone. A name that already exists is kept as typed.
const ExtensionCase extensionCases[] = {
    {"NameWithoutExtension", "/data/report", false, "/data/report.csv"},
    {"FileOfExactlyThatNameExists", "/data/report", true, "/data/report"},
    {"NameWithExtension", "/data/report.txt", false, "/data/report.txt"},
    {"DotInAFolderOnly", "/data.d/report", false, "/data.d/report.csv"},
    {"DotAtTheEnd", "/data/report.", false, "/data/report."},
};

class DefaultExtension : public testing::TestWithParam<ExtensionCase> {};

// Whether the file exists is passed in, so none of these paths has to be there.
TEST_P(DefaultExtension, IsAddedOnlyToANameWithoutOne) {
    const ExtensionCase &c = GetParam();
    EXPECT_EQ(withDefaultExtension(c.typed, ".csv", c.exactNameExists), c.saved);
}

INSTANTIATE_TEST_SUITE_P(FileRules, DefaultExtension, testing::ValuesIn(extensionCases),
                         [](const testing::TestParamInfo<ExtensionCase> &info) { return std::string(info.param.name); });

struct FolderCase {
    const char *name;
    const char *xdgStateHome; // nullptr: unset
    const char *home;         // nullptr: unset
    const char *folder;
};

// The state home is used only when it is an absolute path; unset, empty or relative, it gives way
// to .local/state under the home folder. That one must be absolute too, or there is no folder.
const FolderCase folderCases[] = {
    {"StateHomeSet", "/state", "/home/a", "/state/sealview"},
    {"StateHomeUnset", nullptr, "/home/a", "/home/a/.local/state/sealview"},
    {"StateHomeEmpty", "", "/home/a", "/home/a/.local/state/sealview"},
    {"StateHomeRelativeIsIgnored", "state", "/home/a", "/home/a/.local/state/sealview"},
    {"NoFolderAtAll", nullptr, nullptr, ""},
    {"RelativeHome", nullptr, "home", ""},
};

class PrivateWorkingFolder : public testing::TestWithParam<FolderCase> {};

// Both values are handed over as arguments, so the test leaves the environment of the process as
// it is.
TEST_P(PrivateWorkingFolder, FollowsTheStateHome) {
    const FolderCase &c = GetParam();
    EXPECT_EQ(::privateWorkingFolder(c.xdgStateHome, c.home), c.folder);
}

INSTANTIATE_TEST_SUITE_P(FileRules, PrivateWorkingFolder, testing::ValuesIn(folderCases),
                         [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

} // namespace

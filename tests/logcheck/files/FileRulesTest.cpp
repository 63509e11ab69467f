// Line lists, packed or not, whole-file reads and writes with their error texts, the limits a reader keeps,
// and the save dialog's extension rule.

#include "LineFiles.h"
#include "TestSupport.h"
#include "errors/AppError.h"
#include "files/FileBytes.h"
#include "files/LineList.h"
#include "files/LineStore.h"
#include "files/WindowFileNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace logcheck;

namespace {

using testsupport::TempDir;
using Lines = std::vector<std::string>;

std::vector<std::string> storedLines(const LineStore &store) {
    std::vector<std::string> result;
    for (const std::string_view line : store.lines())
        result.emplace_back(line);
    return result;
}

// "@" stands for the test's temporary folder.
std::string inFolder(std::string text, const std::string &folder) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

struct SplitCase {
    const char *name;
    std::string file;
    Lines lines;
};

// A file is read 64 KiB at a time: a line end may begin in one read and end in the next.
const std::string filled(65535, 'a');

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
    EXPECT_EQ(::splitLines(c.file), c.lines);

    TempDir dir;
    const std::string path = dir.file("lines.txt");
    writeFileBytes(path, c.file);
    EXPECT_EQ(loadLines(path), c.lines);
    EXPECT_EQ(storedLines(loadLineStore(path)), c.lines);
}

INSTANTIATE_TEST_SUITE_P(FileRules, SplitLines, testing::ValuesIn(splitCases),
                         [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

struct LimitCase {
    const char *name;
    std::string file;
    std::uint64_t byteLimit;
    std::uint64_t lineLimit;
    LineLimitHit hit;
};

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
    ::close(fd);
    EXPECT_EQ(limitHit, c.hit);
    if (limitHit == LineLimitHit::None) {
        EXPECT_EQ(storedLines(store), ::splitLines(c.file));
    }
}

INSTANTIATE_TEST_SUITE_P(FileRules, ReadLimits, testing::ValuesIn(limitCases),
                         [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

TEST(FileRules, SavedLinesEndInLineFeeds) {
    TempDir dir;
    const std::string path = dir.file("saved.txt");
    writeFileBytes(path, "an older and longer content");
    saveLines(path, {"a;b", "", "c\r"});
    EXPECT_EQ(readFileBytes(path), "a;b\n\nc\r\n");
}

struct FileErrorCase {
    const char *name;
    bool save;
    const char *path;    // "@" stands for the test's temporary folder
    const char *message; // likewise
};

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

const ExtensionCase extensionCases[] = {
    {"NameWithoutExtension", "/data/report", false, "/data/report.csv"},
    {"FileOfExactlyThatNameExists", "/data/report", true, "/data/report"},
    {"NameWithExtension", "/data/report.txt", false, "/data/report.txt"},
    {"DotInAFolderOnly", "/data.d/report", false, "/data.d/report.csv"},
    {"DotAtTheEnd", "/data/report.", false, "/data/report."},
};

class DefaultExtension : public testing::TestWithParam<ExtensionCase> {};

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

const FolderCase folderCases[] = {
    {"StateHomeSet", "/state", "/home/a", "/state/sealview"},
    {"StateHomeUnset", nullptr, "/home/a", "/home/a/.local/state/sealview"},
    {"StateHomeEmpty", "", "/home/a", "/home/a/.local/state/sealview"},
    {"StateHomeRelativeIsIgnored", "state", "/home/a", "/home/a/.local/state/sealview"},
    {"NoFolderAtAll", nullptr, nullptr, ""},
    {"RelativeHome", nullptr, "home", ""},
};

class PrivateWorkingFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(PrivateWorkingFolder, FollowsTheStateHome) {
    const FolderCase &c = GetParam();
    EXPECT_EQ(::privateWorkingFolder(c.xdgStateHome, c.home), c.folder);
}

INSTANTIATE_TEST_SUITE_P(FileRules, PrivateWorkingFolder, testing::ValuesIn(folderCases),
                         [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

} // namespace

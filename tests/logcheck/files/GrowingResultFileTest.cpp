// The verifier's result file read while it grows: wherever the writer's pieces end (inside a CR LF, after a lone CR,
// in the middle of a line), the lines come out as a read of the whole file would cut them, and a file that was
// swapped, cut or is no plain file is never taken for the one that was followed.

#include "files/GrowingResultFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace logcheck;

namespace {

using testsupport::TempDir;

std::vector<std::string> linesOf(const LineStore &store) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < store.size(); ++i)
        out.emplace_back(store[i]);
    return out;
}

void append(const std::string &path, const std::string &bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

struct PiecesCase {
    const char *name;
    std::vector<std::string> pieces; // written one after another, the file read after each
};

class GrowingPieces : public testing::TestWithParam<PiecesCase> {};

TEST_P(GrowingPieces, CutAsTheWholeFileIs) {
    TempDir dir;
    const ExchangeFolder folder = ExchangeFolder::open(dir.path());
    GrowingResultFile growing(folder, "out.log");
    EXPECT_TRUE(growing.readMore()); // not there yet
    std::string whole;
    std::size_t closedBefore = 0;
    for (const std::string &piece : GetParam().pieces) {
        append(dir.file("out.log"), piece);
        whole += piece;
        ASSERT_TRUE(growing.readMore());
        // A line once closed stays as it was.
        const std::vector<std::string> now = linesOf(growing.lines());
        ASSERT_GE(now.size(), closedBefore);
        closedBefore = now.size();
    }
    const std::optional<LineStore> finished = growing.finish();
    ASSERT_TRUE(finished);
    EXPECT_EQ(linesOf(*finished), linesOf(folder.readResultFile("out.log")))
        << "file: " << testing::PrintToString(whole);
}

INSTANTIATE_TEST_SUITE_P(Pieces, GrowingPieces,
                         testing::Values(PiecesCase{"WholeLines", {"1/a,OK\n", "2/b,OK\n"}},
                                         PiecesCase{"LineCutInTwo", {"1/a,", "OK\n2/b", ",OK\n"}},
                                         PiecesCase{"CrLfSplitBetweenPieces", {"1/a,OK\r", "\n2/b,OK\r", "\n"}},
                                         PiecesCase{"LoneCrThenText", {"1/a,OK\r", "2/b,OK\r"}},
                                         PiecesCase{"CrThenEmptyLine", {"1/a\r", "\n\n", "\r\r\n"}},
                                         PiecesCase{"LastLineWithoutEnd", {"1/a,OK\n", "2/b"}},
                                         PiecesCase{"EmptyFile", {""}}),
                         [](const testing::TestParamInfo<PiecesCase> &info) { return info.param.name; });

TEST(GrowingResultFile, NeverTakesAnotherFileForTheOneFollowed) {
    TempDir dir;
    const ExchangeFolder folder = ExchangeFolder::open(dir.path());
    {
        // Never there.
        GrowingResultFile growing(folder, "out.log");
        EXPECT_TRUE(growing.readMore());
        EXPECT_FALSE(growing.finish());
    }
    {
        // Swapped for another file after it was followed.
        GrowingResultFile growing(folder, "out.log");
        append(dir.file("out.log"), "1/a,OK\n");
        ASSERT_TRUE(growing.readMore());
        append(dir.file("other.log"), "1/a,OK\n2/forged,OK\n");
        std::filesystem::rename(dir.file("other.log"), dir.file("out.log"));
        EXPECT_FALSE(growing.finish());
    }
    {
        // Rewritten shorter than what was read.
        std::filesystem::remove(dir.file("out.log"));
        GrowingResultFile growing(folder, "out.log");
        append(dir.file("out.log"), "1/a,OK\n2/b,OK\n");
        ASSERT_TRUE(growing.readMore());
        ASSERT_EQ(::truncate(dir.file("out.log").c_str(), 7), 0);
        EXPECT_FALSE(growing.finish());
    }
    {
        // Given a second name.
        std::filesystem::remove(dir.file("out.log"));
        GrowingResultFile growing(folder, "out.log");
        append(dir.file("out.log"), "1/a,OK\n");
        ASSERT_TRUE(growing.readMore());
        std::filesystem::create_hard_link(dir.file("out.log"), dir.file("second-name"));
        EXPECT_FALSE(growing.finish());
    }
    {
        // A link is no result file.
        std::filesystem::remove(dir.file("out.log"));
        append(dir.file("target"), "1/a,OK\n");
        std::filesystem::create_symlink(dir.file("target"), dir.file("out.log"));
        GrowingResultFile growing(folder, "out.log");
        EXPECT_FALSE(growing.readMore());
        EXPECT_FALSE(growing.finish());
    }
}

} // namespace

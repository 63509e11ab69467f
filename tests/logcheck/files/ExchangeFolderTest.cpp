// The exchange folder held by its descriptor: which folders no one else can write to, what is taken as the
// verifier's result file, and that a folder renamed and replaced after it was opened changes nothing.

#include "files/ExchangeFolder.h"
#include "TestSupport.h"
#include "errors/AppError.h"
#include "files/LineWriter.h"
#include "files/TemporaryExchangeFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace logcheck;

namespace {

using testsupport::TempDir;

// A user id that is not this process's.
constexpr uid_t otherUser = 65534;

bool canGiveFilesAway() {
    return ::geteuid() == 0;
}

struct FolderCase {
    const char *name;
    mode_t mode;
    bool givenAway; // owned by another user
    bool othersCannotWrite;
};

class FolderRule : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderRule, OnlyTheUsersOwnFolderThatNoOneElseMayWriteTo) {
    const FolderCase &c = GetParam();
    if (c.givenAway && !canGiveFilesAway())
        GTEST_SKIP() << "only root can give a folder to another user";
    TempDir dir;
    const std::string folder = dir.file("exchange");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    if (c.givenAway) {
        ASSERT_EQ(::chown(folder.c_str(), otherUser, otherUser), 0);
    }
    EXPECT_EQ(ExchangeFolder::open(folder).othersCannotWrite(), c.othersCannotWrite);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FolderRule,
    testing::Values(FolderCase{"Private", 0700, false, true}, FolderCase{"ReadableByAll", 0755, false, true},
                    FolderCase{"GroupWritable", 0770, false, false}, FolderCase{"OthersWriteOnly", 0733, false, false},
                    FolderCase{"Shared", 0777, false, false}, FolderCase{"SharedSticky", 01777, false, false},
                    FolderCase{"AnotherUsersPrivateFolder", 0700, true, false},
                    FolderCase{"AnotherUsersReadableFolder", 0755, true, false}),
    [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

struct ResultFileCase {
    const char *name;
    // Puts something at out.log of the folder.
    std::function<void(const TempDir &dir)> plant;
    bool rootOnly;
    const char *error; // after "Unable to open file \"DIR/out.log\""; nullptr: read
};

void plainFile(const TempDir &dir) {
    testsupport::writeFile(dir.file("out.log"), "a/b,OK\n");
}

const ResultFileCase resultFileCases[] = {
    {"UsersOwnFile", plainFile, false, nullptr},
    {"Missing", [](const TempDir &) {}, false, ""},
    {"LinkToAFile",
     [](const TempDir &dir) {
         testsupport::writeFile(dir.file("forged"), "a/b,OK\n");
         std::filesystem::create_symlink(dir.file("forged"), dir.file("out.log"));
     },
     false, ": a symbolic link, not a file"},
    {"Pipe", [](const TempDir &dir) { ASSERT_EQ(::mkfifo(dir.file("out.log").c_str(), 0666), 0); }, false,
     ": a pipe, not a file"},
    {"Folder", [](const TempDir &dir) { std::filesystem::create_directory(dir.file("out.log")); }, false,
     ": a folder, not a file"},
    {"FileWithASecondName",
     [](const TempDir &dir) {
         plainFile(dir);
         std::filesystem::create_hard_link(dir.file("out.log"), dir.file("kept"));
     },
     false, ": a file with another name too"},
    {"AnotherUsersFile",
     [](const TempDir &dir) {
         plainFile(dir);
         ASSERT_EQ(::chown(dir.file("out.log").c_str(), otherUser, otherUser), 0);
     },
     true, ": another user's file"},
};

class ResultFile : public testing::TestWithParam<ResultFileCase> {};

// Only a regular file of this user's with one name is read; anything else is refused, without waiting for a
// writer to a pipe, and the message says what stood there.
TEST_P(ResultFile, IsReadOnlyWhenItIsTheUsersOwnPlainFile) {
    const ResultFileCase &c = GetParam();
    if (c.rootOnly && !canGiveFilesAway())
        GTEST_SKIP() << "only root can give a file to another user";
    TempDir dir;
    c.plant(dir);
    const ExchangeFolder folder = ExchangeFolder::open(dir.path());
    if (c.error == nullptr) {
        const LineStore lines = folder.readResultFile("out.log");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "a/b,OK");
        return;
    }
    try {
        folder.readResultFile("out.log");
        FAIL() << "read";
    } catch (const AppError &error) {
        EXPECT_EQ(std::string(error.what()), "Unable to open file \"" + dir.file("out.log") + "\"" + c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Standings, ResultFile, testing::ValuesIn(resultFileCases),
                         [](const testing::TestParamInfo<ResultFileCase> &info) {
                             return std::string(info.param.name);
                         });

// Once the folder is open, its name no longer matters: renamed, with another folder holding a forged out.log
// put at its old name, the files are still written, read and removed in the folder that was opened.
TEST(ExchangeFolder, RenamedFolderIsStillTheOneUsed) {
    TempDir dir;
    const std::string name = dir.file("exchange");
    std::filesystem::create_directory(name);
    const ExchangeFolder folder = ExchangeFolder::open(name);
    std::filesystem::rename(name, dir.file("moved"));
    std::filesystem::create_directory(name);
    testsupport::writeFile(name + "/out.log", "forged,OK\n");

    LineWriter inLog(folder, "in.log");
    inLog.append("record");
    inLog.endLine();
    inLog.close();
    testsupport::writeFile(dir.file("moved") + "/out.log", "record,ERROR\n");
    EXPECT_TRUE(folder.holds("out.log"));
    EXPECT_EQ(folder.readResultFile("out.log")[0], "record,ERROR");
    folder.removeFile("out.log");
    EXPECT_FALSE(folder.holds("out.log"));

    EXPECT_EQ(testsupport::readFile(dir.file("moved") + "/in.log"), "record\n");
    EXPECT_FALSE(testsupport::fileExists(name + "/in.log"));
    EXPECT_EQ(testsupport::readFile(name + "/out.log"), "forged,OK\n");
}

TEST(ExchangeFolder, WorkingFolderIsNamedAsItWasGiven) {
    TempDir dir;
    testsupport::WorkingDirectory cwd(dir.path());
    const ExchangeFolder folder = ExchangeFolder::open(".");
    EXPECT_EQ(folder.shownFile("out.log"), "out.log");
    try {
        folder.readResultFile("out.log");
        FAIL() << "read";
    } catch (const AppError &error) {
        EXPECT_EQ(std::string(error.what()), "Unable to open file \"out.log\"");
    }
}

// TMPDIR set to a folder of the test's own while it lives.
class TemporaryFolderIn {
public:
    explicit TemporaryFolderIn(const std::string &folder) {
        if (const char *previous = std::getenv("TMPDIR"))
            m_previous = previous;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderIn() {
        if (m_previous)
            ::setenv("TMPDIR", m_previous->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TemporaryFolderIn(const TemporaryFolderIn &) = delete;
    TemporaryFolderIn &operator=(const TemporaryFolderIn &) = delete;

private:
    std::optional<std::string> m_previous;
};

TEST(TemporaryExchangeFolder, IsTheUsersAloneAndGoesWithWhatItHolds) {
    TempDir dir;
    const TemporaryFolderIn tmp(dir.path());
    std::string path;
    {
        const TemporaryExchangeFolder folder("sealreport");
        path = folder.path();
        EXPECT_EQ(path.rfind(dir.path() + "/sealreport-", 0), 0u);
        EXPECT_EQ(path.size(), dir.path().size() + std::string("/sealreport-XXXXXX").size());
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_TRUE(folder.exchange().othersCannotWrite());
        LineWriter inLog(folder.exchange(), "in.log");
        inLog.endLine();
        inLog.close();
        EXPECT_TRUE(testsupport::fileExists(path + "/in.log"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A folder put under the name after the run's own was renamed away is someone else's: it stays as it is, and the
// run's own folder is emptied wherever it went.
TEST(TemporaryExchangeFolder, RemovalLeavesWhatNowBearsItsName) {
    TempDir dir;
    const TemporaryFolderIn tmp(dir.path());
    std::string path;
    {
        const TemporaryExchangeFolder folder("sealreport");
        path = folder.path();
        LineWriter inLog(folder.exchange(), "in.log");
        inLog.close();
        std::filesystem::rename(path, dir.file("moved"));
        std::filesystem::create_directory(path);
        testsupport::writeFile(path + "/out.log", "forged,OK\n");
    }
    EXPECT_EQ(testsupport::readFile(path + "/out.log"), "forged,OK\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("moved")));
}

} // namespace

// The run as a whole, in process: command line, files, the final report and its precedence.
#include "VerifierHarness.h"
#include "verifier_run.h"

#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace logcheck;

using namespace testsupport;
using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

// Ends in the middle of a line: whatever else the banner prints follows on the same line. The
// tests therefore search for a newline from bannerStart.size() on to find where the banner ends.
const std::string bannerStart = "\n   PTB validation utility v2.0\n   for Kerva v4.2x\n   ";
const std::string usageText =
    "\n\n   usage for transaction log: sealcheck <filename>\n   usage for event log: sealcheck <filename> -evl\n";

struct Console {
    int result = 0;
    std::string text;
};

// Runs the verifier in this process with a memory stream as its console. The vector carries no
// closing null pointer, so argc alone bounds the arguments. Relative names, out.log among them,
// resolve against the current folder, so callers set up a WorkingDirectory first.
Console runWithArgs(const std::vector<const char *> &argv) {
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *console = open_memstream(&buffer, &size);
    Console out;
    out.result = sealcheck::run_verifier(static_cast<int>(argv.size()), argv.data(), console);
    // Must come before the text is read: open_memstream brings buffer and size up to date only on
    // a flush or close.
    std::fclose(console);
    out.text.assign(buffer, size);
    // The stream allocated the buffer, but closing it does not free it.
    std::free(buffer);
    return out;
}

const TestKey &p256() {
    return testKey(KeyKind::Secp256r1);
}

} // namespace

TEST(VerifierRun, CommandLineErrorsPrintBannerThenUsage) {
    // A wrong number of arguments gives -99, a second argument other than exactly "-evl" gives
    // -100. The exit status is the low byte of the result: 256 - 99 = 157 and 256 - 100 = 156.
    const struct {
        std::vector<const char *> argv;
        int result;
        int exitStatus;
    } cases[] = {
        {{"sealcheck"}, -99, 157},
        {{"sealcheck", "a", "-evl", "c"}, -99, 157},
        {{"sealcheck", "a", "-EVL"}, -100, 156},
        {{"sealcheck", "a", "evl"}, -100, 156},
        {{"sealcheck", "-evl", "a"}, -100, 156}, // the file name always comes first
    };
    // The order matters: cwd is declared after dir and so is destroyed first, while dir still
    // exists.
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result);
        const Console out = runWithArgs(c.argv);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(sealcheck::exit_status_for(out.result), c.exitStatus);
        EXPECT_EQ(out.text.rfind(bannerStart, 0), 0u);
        // Fatal on purpose: with a shorter text the subtraction below would wrap around and substr
        // would throw.
        ASSERT_GE(out.text.size(), usageText.size());
        EXPECT_EQ(out.text.substr(out.text.size() - usageText.size()), usageText);
        // The first newline after the banner's start is the one that opens the usage text, so the
        // rest of the banner is a single line and no other message stands between the two.
        EXPECT_EQ(out.text.find('\n', bannerStart.size()), out.text.size() - usageText.size());
        EXPECT_FALSE(fileExists(dir.file("out.log")));
    }
}

// Holds the order of opening: the input has to be found missing before out.log is created or
// emptied, or a mistyped name would cost the user the previous results.
TEST(VerifierRun, MissingInputLeavesAnEarlierResultFileAlone) {
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    writeFile(dir.file("out.log"), "earlier run\n");
    const Console out = runWithArgs({"sealcheck", "no such file.log"});
    EXPECT_EQ(out.result, -101);
    EXPECT_NE(out.text.find("\n  ! Could not open no such file.log\n\n"), std::string::npos);
    EXPECT_EQ(out.text.substr(out.text.size() - 2), "\n\n");
    EXPECT_EQ(readFile(dir.file("out.log")), "earlier run\n");
}

TEST(VerifierRun, InputThatIsAFolderCannotBeOpened) {
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    // On Linux a folder can be opened for reading and only the read fails, so a successful open
    // alone does not prove that the input is usable.
    std::filesystem::create_directory(dir.file("logs"));
    const Console out = runWithArgs({"sealcheck", "logs"});
    EXPECT_EQ(out.result, -101);
    EXPECT_NE(out.text.find("\n  ! Could not open logs\n\n"), std::string::npos);
    EXPECT_FALSE(fileExists(dir.file("out.log")));
}

// Nothing but a regular file is taken for out.log: a folder, a symbolic link (planted in a shared folder to send
// the results elsewhere) whether it leads nowhere or to a file, a pipe with or without a reader (whose maker
// would read the results and could write others in their place), or a device. Nothing is written, the run
// does not wait for a reader, and the file a link leads to stays as it was.
TEST(VerifierRun, ResultFileThatIsNoRegularFileIsRefused) {
    enum class Standing { Folder, DanglingLink, LinkToFile, PipeWithoutReader, PipeWithReader, Device };
    for (const Standing standing : {Standing::Folder, Standing::DanglingLink, Standing::LinkToFile,
                                    Standing::PipeWithoutReader, Standing::PipeWithReader, Standing::Device}) {
        SCOPED_TRACE(static_cast<int>(standing));
        TempDir dir;
        WorkingDirectory cwd(dir.path());
        // A good record, so that -101 can only come from out.log and not from the input.
        writeFile(dir.file("in.log"), p256().recordLine(transactionRecord("1")) + "\n");
        const std::string outLog = dir.file("out.log");
        int reader = -1;
        switch (standing) {
        case Standing::Folder:
            std::filesystem::create_directory(outLog);
            break;
        case Standing::DanglingLink:
        case Standing::LinkToFile:
            // Both link cases make the same link, which may exist before its target does; they
            // differ only in whether the target is written further down.
            std::filesystem::create_symlink(dir.file("elsewhere"), outLog);
            break;
        case Standing::PipeWithoutReader:
        case Standing::PipeWithReader:
            ASSERT_EQ(::mkfifo(outLog.c_str(), 0666), 0);
            break;
        case Standing::Device:
            // A copy of the null device; only root may make one.
            if (::mknod(outLog.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
                continue;
            break;
        }
        if (standing == Standing::LinkToFile)
            writeFile(dir.file("elsewhere"), "the user's file\n");
        // The reader has to be there before the run and stay open throughout, so that an open for
        // writing would find it. O_NONBLOCK lets this open return at once although nobody has the
        // pipe open for writing yet.
        if (standing == Standing::PipeWithReader)
            reader = ::open(outLog.c_str(), O_RDONLY | O_NONBLOCK);
        const Console out = runWithArgs({"sealcheck", "in.log"});
        EXPECT_EQ(out.result, -101);
        const std::string message = "\n  ! Could not open out.log\n\n";
        EXPECT_EQ(out.text.substr(out.text.size() - message.size()), message);
        // For the dangling link this shows that no file was created through it.
        EXPECT_EQ(fileExists(dir.file("elsewhere")), standing == Standing::LinkToFile);
        if (standing == Standing::LinkToFile) {
            EXPECT_EQ(readFile(dir.file("elsewhere")), "the user's file\n");
        }
        if (reader >= 0) {
            char byte;
            // A read of 0 means end of file: no byte is waiting and no writer holds the pipe open.
            // Written results would give 1, a writer left open -1.
            EXPECT_EQ(::read(reader, &byte, 1), 0);
            ::close(reader);
        }
    }
}

// An out.log left by an earlier, longer run is emptied before the results are written.
TEST(VerifierRun, EarlierResultFileIsEmptied) {
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    writeFile(dir.file("in.log"), p256().recordLine(transactionRecord("1")) + "\n");
    // Longer than the new result, so without truncation the rest of the x's would still stand
    // after the new line.
    writeFile(dir.file("out.log"), std::string(4096, 'x') + ",OK\n");
    const Console out = runWithArgs({"sealcheck", "in.log"});
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(readFile(dir.file("out.log")), transactionRecord("1") + ",OK\n");
}

TEST(VerifierRun, BlankInputGivesEmptyResultFileAndSilentSuccess) {
    // Lines of blanks, tabs and carriage returns count as empty: they add no result line and no
    // error, and the closing "Verification of" report is left out too. out.log is created all the
    // same.
    const VerifierOutcome run = runVerifierInProcess(" \n\n\t\r\n   \n");
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.outLogExists);
    EXPECT_EQ(run.outLog, "");
    EXPECT_EQ(run.console.rfind(bannerStart, 0), 0u);
    EXPECT_EQ(run.console.find('\n', bannerStart.size()), std::string::npos); // nothing after the banner
}

TEST(VerifierRun, OneValidLineReportsExactly) {
    const std::string data = transactionRecord("1");
    // Signed once and kept, because the same signature text goes into the input line and is
    // expected again in the console's echo of it.
    const std::string signature = p256().signHex(data);
    const VerifierOutcome run = runVerifierInProcess(p256().publicKeyBase64() + "," + data + "," + signature + "\n");
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.outLog, data + ",OK\n");
    const std::string tail =
        "\n[" + data + "][" + signature + "]" + "\nVerification of 1 lines finished successful! (0 errors)\n";
    ASSERT_GT(run.console.size(), tail.size());
    EXPECT_EQ(run.console.substr(run.console.size() - tail.size()), tail);
}

TEST(VerifierRun, EventModeAnnouncesItself) {
    const VerifierOutcome run = runVerifierInProcess(asInputFile({p256().recordLine(eventRecord("1"))}), {"-evl"});
    EXPECT_EQ(run.result, 0);
    EXPECT_NE(run.console.find("\n\n   Validate event log\n\n"), std::string::npos);
    EXPECT_EQ(run.outLog, eventRecord("1") + ",OK\n");
}

// A key that does not parse on the last non-empty line outranks counted errors; a later good line
// clears it again.
TEST(VerifierRun, FinalReportPrecedence) {
    // The line has the usual three fields, so it is the key that fails. Its record number 9 takes
    // no part in the sequence check: after 1 and 3 only 2 is reported missing, not 4 to 8.
    const std::string badKey = "AAAA," + transactionRecord("9") + ",00";
    const std::string good1 = p256().recordLine(transactionRecord("1"));
    const std::string good3 = p256().recordLine(transactionRecord("3"));
    const std::string good4 = p256().recordLine(transactionRecord("4"));

    {
        SCOPED_TRACE("key error last, with a gap counted before it");
        const VerifierOutcome run = runVerifierInProcess(asInputFile({good1, good3, badKey}));
        EXPECT_EQ(run.result, -0x3D62); // invalid format + unexpected ASN.1 tag
        EXPECT_NE(run.console.find("sequence2 error at line 3"), std::string::npos);
        // 38 is the length of the expected text, newline included, so this compares the very end
        // of the console.
        EXPECT_EQ(run.console.substr(run.console.size() - 38), "Found error at line 3 (-0x3d62)(20)!!\n");
        EXPECT_EQ(run.console.find("Found 1 error(s)"), std::string::npos);
        // The missing number comes after the key error's line although the gap lies before it:
        // gaps are written once the lines are done.
        EXPECT_EQ(run.outLog, transactionRecord("1") + ",OK\n" + transactionRecord("3") + ",OK\n" +
                                  transactionRecord("9") + ", PUBKEY ERROR\n///////2/,MISSING SEQUENCE\n");
    }
    {
        SCOPED_TRACE("counted errors only");
        const VerifierOutcome run = runVerifierInProcess(asInputFile({good1, good3}));
        EXPECT_EQ(run.result, -102);
        // The input has only two lines, so the 3 is not a position in it; it matches the record
        // number that follows the gap.
        EXPECT_EQ(run.console.substr(run.console.size() - 46), "\nsequence2 error at line 3Found 1 error(s) !!\n");
    }
    {
        SCOPED_TRACE("key error followed by a good line");
        // The sequence may start at any number: 3 and 4 leave no gap, and the 9 of the rejected
        // line is not counted, nor is that line among the 2 verified.
        const VerifierOutcome run = runVerifierInProcess(asInputFile({badKey, good3, good4}));
        EXPECT_EQ(run.result, 0);
        EXPECT_NE(run.console.find("\nVerification of 2 lines finished successful! (0 errors)\n"), std::string::npos);
    }
}

TEST(VerifierRun, ExitStatusNeverReadsAsSuccessForAFailure) {
    // The status is the low byte of the result: -0x3D62 gives 256 - 0x62 = 158 and -0x3C80 gives
    // 128. Where that byte is zero, as in -0x3B00, the shell would see success, so 1 is returned
    // instead.
    const struct {
        int result;
        int status;
    } cases[] = {
        {0, 0},         {-99, 157},     {-100, 156},  {-101, 155},  {-102, 154},
        {-0x3D62, 158}, {-0x3C80, 128}, {-0x3B00, 1}, {-0x3D00, 1}, {-0x4F00, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(sealcheck::exit_status_for(c.result), c.status);
    }
}

TEST(VerifierRun, StateIsResetBetweenRuns) {
    const std::string good1 = p256().recordLine(transactionRecord("1"));
    const std::string good5 = p256().recordLine(transactionRecord("5"));
    // Records 1 and 5 leave a gap, so this run ends with errors counted and numbers remembered.
    // Had either survived into the second run in the same process, record 5 alone would not give
    // 0.
    EXPECT_EQ(runVerifierInProcess(asInputFile({good1, good5})).result, -102);
    const VerifierOutcome second = runVerifierInProcess(asInputFile({good5}));
    EXPECT_EQ(second.result, 0);
    EXPECT_EQ(second.outLog, transactionRecord("5") + ",OK\n");
}

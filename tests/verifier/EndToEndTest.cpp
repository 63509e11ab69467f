// The built sealcheck_file, run in a temporary folder: exit statuses and input no log should hold.
#include "VerifierHarness.h"

#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include <gtest/gtest.h>

#include <random>

using namespace logcheck;

using namespace testsupport;
using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

const TestKey &p256() {
    return testKey(KeyKind::Secp256r1);
}

std::string goodLine(const std::string &sequence) {
    return p256().recordLine(transactionRecord(sequence));
}

// How many result lines a file must yield: one per LF-separated line that is not empty once cut at
// its first NUL byte and trimmed.
std::size_t nonEmptyLines(const std::string &bytes) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        line = line.substr(0, line.find('\0'));
        if (line.find_first_not_of(" \t\n\v\f\r") != std::string::npos)
            ++count;
        start = end + 1;
    }
    return count;
}

} // namespace

TEST(EndToEnd, ExitStatuses) {
    // Explicit curve parameters with b off by one: mbed TLS refuses the uncompressed base point first.
    sealsign::ExplicitParameters noCurve;
    noCurve.change = sealsign::ParameterChange::B;
    const std::string explicitKey = sealsign::explicitParametersKeyBase64(KeyKind::Secp256r1, noCurve);
    const struct {
        const char *name;
        std::string input;
        std::vector<std::string> extraArgs;
        int status;
    } cases[] = {
        {"success", asInputFile({goodLine("1"), goodLine("2")}), {}, 0},
        {"event mode", asInputFile({p256().recordLine(eventRecord("1"))}), {"-evl"}, 0},
        {"three arguments", "", {"-evl", "x"}, 157},
        {"mode not -evl", "", {"-EVL"}, 156},
        {"errors counted", asInputFile({goodLine("1"), goodLine("3")}), {}, 154},
        {"last key does not parse", asInputFile({goodLine("1"), "AAAA,data,00"}), {}, 158},
        // -0x3D00 has no low bits: it must not reach the system as 0.
        {"last key error without low bits", asInputFile({explicitKey + "," + transactionRecord("1") + ",00"}), {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifierOutcome run = runVerifierBinary(c.input, c.extraArgs);
        EXPECT_EQ(run.result, c.status);
    }

    TempDir dir;
    const ProgramResult noArgs = runProgram(verifierProgram(), {}, dir.path());
    EXPECT_EQ(noArgs.exitStatus, 157);
    const ProgramResult missing = runProgram(verifierProgram(), {"missing.log"}, dir.path());
    EXPECT_EQ(missing.exitStatus, 155);
    EXPECT_EQ(missing.standardError, "");
    EXPECT_NE(missing.standardOutput.find("\n  ! Could not open missing.log\n\n"), std::string::npos);
}

// The forged record's number is never recorded, so the one number left spans no range: the
// sequence3 condition counts a second error.
TEST(EndToEnd, ConsoleReportOfARunWithAForgedRecord) {
    const std::string d1 = transactionRecord("1");
    const std::string d2 = transactionRecord("2", "5000Wh");
    const std::string s1 = p256().signHex(d1);
    const std::string s2 = p256().signHex(transactionRecord("2"));
    const VerifierOutcome run = runVerifierBinary(
        asInputFile({p256().publicKeyBase64() + "," + d1 + "," + s1, p256().publicKeyBase64() + "," + d2 + "," + s2}));
    EXPECT_EQ(run.result, 154);
    const std::string tail = "\n[" + d1 + "][" + s1 + "]\n[" + d2 + "][" + s2 +
                             "]\nmbedtls_pk_verify error at line 2\nsequence3 error at line 3Found 2 error(s) !!\n";
    ASSERT_GT(run.console.size(), tail.size());
    EXPECT_EQ(run.console.substr(run.console.size() - tail.size()), tail);
    EXPECT_EQ(run.outLog, d1 + ",OK\n" + d2 + ",ERROR\n");
}

TEST(EndToEnd, CrLfLineEndsReadLikeLf) {
    const std::vector<std::string> lines = {goodLine("1"), goodLine("2"), goodLine("4")};
    std::string crlf;
    for (const std::string &line : lines)
        crlf += line + "\r\n";
    const VerifierOutcome lf = runVerifierBinary(asInputFile(lines));
    const VerifierOutcome dos = runVerifierBinary(crlf);
    EXPECT_EQ(dos.result, 154);
    EXPECT_EQ(dos.outLog, lf.outLog);
    EXPECT_EQ(dos.console, lf.console);
}

TEST(EndToEnd, LastLineWithoutLineEndCounts) {
    const VerifierOutcome run = runVerifierBinary(goodLine("1") + "\n" + goodLine("2"));
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.outLog, transactionRecord("1") + ",OK\n" + transactionRecord("2") + ",OK\n");
}

// Lines end at LF only: a file with lone CR line ends is one long line, and still yields its one
// result line.
TEST(EndToEnd, LoneCarriageReturnsMakeOneLine) {
    const VerifierOutcome run = runVerifierBinary(goodLine("1") + "\r" + goodLine("2") + "\r");
    EXPECT_EQ(run.result, 154);
    EXPECT_EQ(splitLines(run.outLog).size(), 1u);
}

TEST(EndToEnd, NulBytesEndTheLineAsTheVerifierSeesIt) {
    const std::string input = goodLine("1") + "\n" + goodLine("2") + std::string("\0trailing", 9) + "\n" +
                              std::string("\0hidden line\n", 13) + goodLine("3") + "\n";
    const VerifierOutcome run = runVerifierBinary(input);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.outLog,
              transactionRecord("1") + ",OK\n" + transactionRecord("2") + ",OK\n" + transactionRecord("3") + ",OK\n");
}

TEST(EndToEnd, BinaryGarbageNeverCrashesNorLosesAResultLine) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::string input;
        for (int i = 0; i < 20000; ++i) {
            const unsigned byte = random() % 256;
            // Plenty of the characters the format gives a meaning to.
            const char specials[] = {',', ',', '/', '\n', '\r', ' ', '\0', '0', 'A'};
            input += (byte < 64) ? specials[byte % sizeof specials] : static_cast<char>(byte);
        }
        if (round % 2 == 1)
            input += goodLine("1") + "\n" + goodLine("2"); // no final line end
        const VerifierOutcome run = runVerifierBinary(input);
        EXPECT_GE(run.result, 0);
        EXPECT_NE(run.result, 0) << "garbage must not pass";
        EXPECT_EQ(splitLines(run.outLog).size(), nonEmptyLines(input));
    }
}

// A line longer than the 100 MiB line buffer arrives in two pieces, each handled as a line.
TEST(EndToEnd, LineLongerThanTheBufferArrivesInPieces) {
    const std::string data(104857600, 'D');
    const std::string input = p256().publicKeyBase64() + "," + data + "," + p256().signHex(data) + "\n" + goodLine("1");
    const VerifierOutcome run = runVerifierBinary(input);
    EXPECT_EQ(run.result, 154);
    const std::vector<std::string> lines = splitLines(run.outLog);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 104857599 - p256().publicKeyBase64().size() - 1 + 6); // data piece + ",ERROR"
    EXPECT_EQ(lines[1], p256().signHex(data) + ",ERROR");
    EXPECT_EQ(lines[2], transactionRecord("1") + ",OK");
}

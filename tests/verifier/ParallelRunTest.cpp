// Lines checked on several threads: the console report, out.log and the result are those of checking every
// line in turn, for every kind of input and in both modes.
#include "VerifierHarness.h"
#include "line_pipeline.h"
#include "thread_setting.h"

#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>

using namespace logcheck;

using namespace testsupport;
using sealsign::KeyKind;

namespace {

const sealsign::TestKey &p256() {
    return testKey(KeyKind::Secp256r1);
}
const sealsign::TestKey &rsa() {
    return testKey(KeyKind::Rsa2048);
}

// A record whose number stands in both the 2nd and the 8th "/"-field, so that both modes read it.
std::string record(const std::string &number, const std::string &filler = "") {
    // The filler extends only the 7th field, so the number keeps its places as the 2nd and 8th:
    // record("5", "xx") gives 1/5/UNIT7/1/04A1B2C3/T100/1000Whxx/5/0.
    return "1/" + number + "/UNIT7/1/04A1B2C3/T100/1000Wh" + filler + "/" + number + "/0";
}

std::string good(unsigned n, const sealsign::TestKey &key = p256()) {
    return key.recordLine(record(std::to_string(n)));
}

std::string forged(unsigned n) {
    // Key and signature are both well formed and belong together, but the signature is over record
    // 999, so only the verification itself can fail. For n = 999 this would be a good line.
    return p256().publicKeyBase64() + "," + record(std::to_string(n)) + "," + p256().signHex(record("999"));
}

std::string badKey(unsigned n) {
    return "AAAA," + record(std::to_string(n)) + ",00";
}

std::string ecdhKeyed(unsigned n) {
    // Record and signature are those of a p256() line; only the key field is another, so any
    // difference in the result comes from the key.
    return sealsign::ecdhKeyBase64(KeyKind::Secp256r1) + "," + record(std::to_string(n)) + "," +
           p256().signHex(record(std::to_string(n)));
}

// A good line whose data field is about size bytes long.
std::string longGood(unsigned n, std::size_t size) {
    // The data field is longer than size by the fixed part of the record, 36 bytes for a one-digit
    // n, so a size of long_line already gives data above that limit.
    return p256().recordLine(record(std::to_string(n), std::string(size, 'x')));
}

// Lines of every kind in an order of their own, enough of them to keep every thread busy with many batches.
std::string everyKindMixed() {
    // The seed is fixed and mt19937 yields the same numbers on every platform, so the text is the
    // same in each run and a failure can be repeated.
    std::mt19937 random(9);
    std::string text;
    for (unsigned n = 1; n <= 400; ++n) {
        // Five of the ten values fall to the default, so about half of the 400 rounds give a plain
        // good line and each other kind gets about a tenth.
        switch (random() % 10) {
        case 0:
            text += forged(n) + "\n";
            break;
        case 1:
            text += badKey(n) + "\n";
            break;
        case 2:
            text += good(n, rsa()) + "\n";
            break;
        case 3:
            text += ecdhKeyed(n) + "\n";
            break;
        case 4:
            // This adds two lines, one with no signature field and one holding a single space, so
            // the text has more lines than rounds.
            text += "short," + record(std::to_string(n)) + "\n \n";
            break;
        default:
            text += good(n) + "\n";
            break;
        }
    }
    return text;
}

// The input is a function, not a text, so that the inputs of 100 MiB and the signatures in them
// are made when their test runs and not while the test program starts.
struct InputKind {
    const char *name;
    std::string (*input)();
};

// GoogleTest finds this by the parameter's type; without it, it would show the struct as raw
// bytes.
void PrintTo(const InputKind &kind, std::ostream *out) {
    *out << kind.name;
}

const InputKind inputKinds[] = {
    {"GoodLines",
     [] {
         return asInputFile({good(1), good(2), good(3), good(4)});
     }},
    {"BadSignature",
     [] {
         return asInputFile({good(1), forged(2), good(3)});
     }},
    {"KeyDoesNotParse",
     [] {
         return asInputFile({good(1), badKey(2), good(3)});
     }},
    {"KeyDoesNotParseOnTheLastLine",
     [] {
         // The position matters: a key that fails on the last line gives a status of its own (158
         // in the end-to-end tests), where errors further up are only counted (154).
         return asInputFile({good(1), good(2), badKey(3)});
     }},
    {"KeyChangesAndBack",
     [] {
         // Only the last line has the same key as the line before it. A worker that gets some of
         // these lines sees other key changes than a single thread does, and must still decide
         // each line alike.
         return asInputFile({good(1), good(2, rsa()), good(3), ecdhKeyed(4), good(5),
                             good(6, testKey(KeyKind::BrainpoolP256r1)), badKey(7), good(8), good(9)});
     }},
    {"ShortLines",
     [] {
         return asInputFile({good(1), "justakey", ",,,", p256().publicKeyBase64() + ",data", good(2)});
     }},
    {"BlankLines", [] { return "\n  \n" + good(1) + "\n\t\r\n\n" + good(2) + "\n \n"; }},
    {"NulBytes",
     [] {
         // The lengths are given because a plain literal would end at its first NUL: 1 + 8 bytes
         // for the first, 1 + 6 + 1 for the second.
         return good(1) + "\n" + good(2) + std::string("\0trailing", 9) + "\n" + std::string("\0hidden\n", 8) +
                good(3) + "\n";
     }},
    {"LoneCarriageReturns", [] { return good(1) + "\r" + good(2) + "\r" + good(3) + "\n" + good(4); }},
    {"LineLongerThanTheBuffer",
     [] {
         // The data alone is 100 MiB, and the signature covers all of it, which no single piece of
         // the line holds.
         const std::string data(104857600, 'D');
         return good(1) + "\n" + p256().publicKeyBase64() + "," + data + "," + p256().signHex(data) + "\n" + good(2);
     }},
    {"GapsDuplicatesAndLargeNumbers",
     [] {
         // Numbers out of order, repeated and far apart, then 4294967296, which is 2^32 and one
         // more than a 32-bit unsigned can hold, then one that is no number. The last two are
         // built directly since good() takes an unsigned.
         return asInputFile({good(3), good(1), good(3), good(7), good(12), good(800000), good(900000),
                             p256().recordLine(record("4294967296")), p256().recordLine(record("x"))});
     }},
    {"EveryKindMixed", everyKindMixed},
    // Lines verified in place by the reading thread, between lines checked by the workers.
    {"LinesTooLongToCopy",
     [] {
         return asInputFile({good(1), longGood(2, sealcheck::line_pipeline::long_line), good(3),
                             longGood(4, 3 * sealcheck::line_pipeline::long_line), badKey(5)});
     }},
    // More bytes than may be in flight at once.
    {"MoreThanMayBeInFlight",
     [] {
         std::vector<std::string> lines;
         // Staying 100000 bytes under long_line leaves room for the key, the signature and the
         // rest of the record, so these lines are not the kind verified in place.
         const std::size_t size = sealcheck::line_pipeline::long_line - 100000;
         // The loop runs until n * size reaches one and a half times the limit. Every seventh line
         // from the third on is a short forged one, so the text comes to about 6/7 of that, still
         // above the limit.
         for (unsigned n = 1; 2 * n * size < 3 * sealcheck::line_pipeline::bytes_in_flight_limit; ++n)
             lines.push_back(n % 7 == 3 ? forged(n) : longGood(n, size));
         return asInputFile(lines);
     }},
};

// Where two texts first differ, without printing texts of 100 MiB.
std::optional<std::size_t> firstDifference(const std::string &a, const std::string &b) {
    // Where one text is the start of the other, the difference is at the shorter one's end: "ab"
    // and "abc" give 2. Equal texts give no value.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return i;
    }
    if (a.size() != b.size())
        return common;
    return std::nullopt;
}

class ParallelRun : public testing::TestWithParam<InputKind> {};

TEST_P(ParallelRun, SameOutputForEveryThreadCount) {
    const std::string input = GetParam().input();
    for (const std::vector<std::string> &mode : {std::vector<std::string>{}, std::vector<std::string>{"-evl"}}) {
        SCOPED_TRACE(mode.empty() ? "transaction mode" : "event mode");
        // The run on one thread is the reference, made anew for each mode because the modes read
        // the number from different fields.
        const VerifierOutcome inTurn = runVerifierInProcess(input, mode, 1);
        for (const unsigned threads : {2u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            const VerifierOutcome run = runVerifierInProcess(input, mode, threads);
            EXPECT_EQ(run.result, inTurn.result);
            EXPECT_EQ(firstDifference(run.console, inTurn.console), std::nullopt) << "console";
            EXPECT_EQ(firstDifference(run.outLog, inTurn.outLog), std::nullopt) << "out.log";
        }
    }
}

// The kind's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(InputKinds, ParallelRun, testing::ValuesIn(inputKinds),
                         [](const testing::TestParamInfo<InputKind> &info) { return info.param.name; });

// The environment variable chooses the thread count of the program; a value that is not a positive number
// is named on standard error and changes nothing else.
TEST(ThreadSetting, EnvironmentVariable) {
    const struct {
        // Null stands for an unset variable, which is accepted silently, while an empty one is
        // complained about. Leading zeros do not make a number octal ("0012" is 12), and a number
        // too large for any integer type is cut to the maximum without complaint.
        const char *setting;
        unsigned threads; // with 5 CPUs available
        bool complaint;
    } cases[] = {
        {nullptr, 5, false}, {"1", 1, false},   {"3", 3, false},
        {"0012", 12, false}, {"0", 5, true},    {"", 5, true},
        {"-2", 5, true},     {"+2", 5, true},   {"2x", 5, true},
        {" 2", 5, true},     {"many", 5, true}, {"99999999999999999999", sealcheck::max_check_threads, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting == nullptr ? "unset" : c.setting);
        char *buffer = nullptr;
        std::size_t size = 0;
        std::FILE *diagnostics = open_memstream(&buffer, &size);
        EXPECT_EQ(sealcheck::check_thread_count(c.setting, 5, diagnostics), c.threads);
        // The buffer and its size are only sure to be up to date once the stream is flushed or
        // closed, so this comes before they are read. The buffer then belongs to the caller, who
        // frees it after copying.
        std::fclose(diagnostics);
        const std::string said(buffer, size);
        std::free(buffer);
        if (c.complaint) {
            EXPECT_NE(said.find("SEALCHECK_THREADS"), std::string::npos);
            // The first line feed being the last character means exactly one line, properly ended.
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

TEST(ThreadSetting, ProgramReadsItAndKeepsStandardOutputClean) {
    const std::string input = asInputFile({good(1), forged(2), good(3), badKey(4)});
    std::optional<VerifierOutcome> reference;
    for (const char *setting : {"1", "2", "8", "none"}) {
        SCOPED_TRACE(setting);
        // A new folder for each setting, so that an out.log left by the round before cannot be
        // taken for this one's.
        TempDir dir;
        writeFile(dir.file("in.log"), input);
        setenv("SEALCHECK_THREADS", setting, 1);
        const ProgramResult run = runProgram(verifierProgram(), {"in.log"}, dir.path());
        // The variable was set in this process for the program to inherit; it is removed before
        // any check, so later tests do not see it.
        unsetenv("SEALCHECK_THREADS");
        const std::string outLog = readFile(dir.file("out.log"));
        // Both sides are truth values: standard error must be empty for the three numbers and must
        // not be for "none", which still has to give the same report, log and status.
        EXPECT_EQ(run.standardError.empty(), std::string(setting) != "none") << run.standardError;
        if (!reference) {
            reference = VerifierOutcome{run.exitStatus, run.standardOutput, outLog, true};
            continue;
        }
        EXPECT_EQ(run.exitStatus, reference->result);
        EXPECT_EQ(run.standardOutput, reference->console);
        EXPECT_EQ(outLog, reference->outLog);
    }
}

} // namespace

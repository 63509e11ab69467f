// A peer's test suite: public signature test vectors turned into signed record lines.
#include "TestSupport.h"
#include "record_line.h"
#include "run_state.h"
#include "text_scan.h"

#include "sealsign/Encoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <set>

using namespace logcheck;

using namespace testsupport;

namespace {

// Feeds published signature vectors through the line verifier and compares its verdicts with the
// published ones. For each file the test parses the JSON, builds a line of key, message and
// signature from each usable vector, and hands it to verifies(), which runs the line check on a
// reused state. A result that differs from the suite must be in that file's disagreements, and a
// listed vector must really differ, so the table is held to the verifier from both sides.
// fitsDataField() keeps out messages that the line format cannot carry unchanged.
struct VectorFile {
    // File name inside the wycheproof folder of the test data; it also labels the failures of that
    // file.
    const char *name;
    // Vectors on which mbed TLS 2.28 decides otherwise than the suite: test id and the reason. mbed TLS
    // reads ECDSA signature values with its lenient ASN.1 reader: non-minimal lengths and INTEGERs with
    // extra or missing leading zero bytes still give the intended r and s, so the signature verifies.
    std::map<int, const char *> disagreements;
};

// Test ids count within one file, so a list cannot be copied from one curve to another: the
// long-form length of s is 114 for secp256r1 but 113 for secp384r1. In these entries long form
// means, for instance, a length of 70 written as the bytes 81 46 where DER demands the single byte
// 46. An empty list demands full agreement.
const VectorFile vectorFiles[] = {
    {"rsa_signature_2048_sha256_test.json", {}},
    {"ecdsa_secp192r1_sha256_test.json",
     {
         {6, "INTEGER s without its sign byte read as unsigned"},
         {8, "BER long-form length of the SEQUENCE accepted"},
         {9, "BER length with a leading zero byte accepted (SEQUENCE)"},
         {67, "BER long-form length of r accepted"},
         {68, "BER length with a leading zero byte accepted (r)"},
         {84, "INTEGER r with redundant leading zero bytes read as unsigned"},
         {114, "BER long-form length of s accepted"},
         {115, "BER length with a leading zero byte accepted (s)"},
         {128, "INTEGER s with redundant leading zero bytes read as unsigned"},
     }},
    {"ecdsa_secp224r1_sha256_test.json",
     {
         {7, "BER long-form length of the SEQUENCE accepted"},
         {8, "BER length with a leading zero byte accepted (SEQUENCE)"},
         {66, "BER long-form length of r accepted"},
         {67, "BER length with a leading zero byte accepted (r)"},
         {83, "INTEGER r with redundant leading zero bytes read as unsigned"},
         {113, "BER long-form length of s accepted"},
         {114, "BER length with a leading zero byte accepted (s)"},
         {127, "INTEGER s with redundant leading zero bytes read as unsigned"},
     }},
    {"ecdsa_secp256r1_sha256_test.json",
     {
         {6, "INTEGER s without its sign byte read as unsigned"},
         {8, "BER long-form length of the SEQUENCE accepted"},
         {9, "BER length with a leading zero byte accepted (SEQUENCE)"},
         {67, "BER long-form length of r accepted"},
         {68, "BER length with a leading zero byte accepted (r)"},
         {84, "INTEGER r with redundant leading zero bytes read as unsigned"},
         {114, "BER long-form length of s accepted"},
         {115, "BER length with a leading zero byte accepted (s)"},
         {128, "INTEGER s with redundant leading zero bytes read as unsigned"},
     }},
    {"ecdsa_secp384r1_sha256_test.json",
     {
         {6, "INTEGER r without its sign byte read as unsigned"},
         {8, "BER long-form length of the SEQUENCE accepted"},
         {9, "BER length with a leading zero byte accepted (SEQUENCE)"},
         {67, "BER long-form length of r accepted"},
         {68, "BER length with a leading zero byte accepted (r)"},
         {84, "INTEGER r with redundant leading zero bytes read as unsigned"},
         {113, "BER long-form length of s accepted"},
         {114, "BER length with a leading zero byte accepted (s)"},
         {127, "INTEGER s with redundant leading zero bytes read as unsigned"},
     }},
    {"ecdsa_secp192k1_sha256_test.json",
     {
         {6, "INTEGER r without its sign byte read as unsigned"},
         {8, "BER long-form length of the SEQUENCE accepted"},
         {9, "BER length with a leading zero byte accepted (SEQUENCE)"},
         {67, "BER long-form length of r accepted"},
         {68, "BER length with a leading zero byte accepted (r)"},
         {84, "INTEGER r with redundant leading zero bytes read as unsigned"},
         {113, "BER long-form length of s accepted"},
         {114, "BER length with a leading zero byte accepted (s)"},
         {127, "INTEGER s with redundant leading zero bytes read as unsigned"},
     }},
    {"ecdsa_secp224k1_sha256_test.json",
     {
         {6, "INTEGER s without its sign byte read as unsigned"},
         {8, "BER long-form length of the SEQUENCE accepted"},
         {9, "BER length with a leading zero byte accepted (SEQUENCE)"},
         {67, "BER long-form length of r accepted"},
         {68, "BER length with a leading zero byte accepted (r)"},
         {84, "INTEGER r with redundant leading zero bytes read as unsigned"},
         {114, "BER long-form length of s accepted"},
         {115, "BER length with a leading zero byte accepted (s)"},
         {128, "INTEGER s with redundant leading zero bytes read as unsigned"},
     }},
    {"ecdsa_secp256k1_sha256_test.json",
     {
         {6, "INTEGER r without its sign byte read as unsigned"},
         {8, "BER long-form length of the SEQUENCE accepted"},
         {9, "BER length with a leading zero byte accepted (SEQUENCE)"},
         {67, "BER long-form length of r accepted"},
         {68, "BER length with a leading zero byte accepted (r)"},
         {84, "INTEGER r with redundant leading zero bytes read as unsigned"},
         {113, "BER long-form length of s accepted"},
         {114, "BER length with a leading zero byte accepted (s)"},
         {127, "INTEGER s with redundant leading zero bytes read as unsigned"},
     }},
    {"ecdsa_brainpoolP256r1_sha256_test.json",
     {
         {7, "BER long-form length of the SEQUENCE accepted"},
         {8, "BER length with a leading zero byte accepted (SEQUENCE)"},
         {66, "BER long-form length of r accepted"},
         {67, "BER length with a leading zero byte accepted (r)"},
         {83, "INTEGER r with redundant leading zero bytes read as unsigned"},
         {113, "BER long-form length of s accepted"},
         {114, "BER length with a leading zero byte accepted (s)"},
         {127, "INTEGER s with redundant leading zero bytes read as unsigned"},
     }},
};

// A message can stand in a data field unless the line format would cut or change it.
bool fitsDataField(const std::string &message) {
    // A comma would end the field early, a newline the line, and a NUL the C string that the
    // verifier reads. The explicit length 3 keeps the NUL in the search set, which a plain literal
    // would lose. Refusing an empty message here also makes front() and back() below valid.
    if (message.empty() || message.find_first_of(std::string(",\n\0", 3)) != std::string::npos)
        return false;
    // Only the two ends matter: "a b" passes, while " a" and "a " are refused.
    const std::string space = " \t\n\v\f\r";
    return space.find(message.front()) == std::string::npos && space.find(message.back()) == std::string::npos;
}

// Runs one line through the verifier's line check and tells whether its signature verified.
bool verifies(std::string line) {
    // One state serves all calls and is reset before each, so no result of an earlier vector can
    // count for the next. The line is taken by value because the calls below get a writable
    // pointer into it.
    static std::unique_ptr<sealcheck::run_state> state = std::make_unique<sealcheck::run_state>();
    // Opened at the first call and kept for the later ones; what the verifier prints for the many
    // lines is discarded.
    static std::FILE *devNull = std::fopen("/dev/null", "w");
    sealcheck::reset_run_state(*state);
    // The streams are set after the reset, so they hold whatever the reset does to these members.
    state->console = devNull;
    state->result_file = devNull;
    sealcheck::trim_whitespace(line.data());
    sealcheck::verify_record_line(line.data(), *state);
    // A zero last_result alone is not enough: the line counter must stand at 2 and no error may
    // have been counted. A line that meets only some of these conditions counts as not verified.
    return state->last_result == 0 && state->line_number == 2 && state->error_count == 0;
}

} // namespace

// Reads and compares everything in one file before it reports, so one run shows all ids that need
// attention.
TEST(Wycheproof, ValidVectorsVerifyAndInvalidOnesFail) {
    for (const VectorFile &file : vectorFiles) {
        SCOPED_TRACE(file.name);
        // A malformed file throws here, and a missing member throws at the at() calls below, so a
        // damaged vector file fails the test instead of being passed over.
        const nlohmann::json suite = nlohmann::json::parse(readFile(testDataDir() + "/wycheproof/" + file.name));
        int checked = 0;
        // Both containers are ordered, so failures come out by ascending id, and both start empty
        // for each file because ids repeat between files.
        std::map<int, std::string> unexpected;
        std::set<int> agreedAfterAll;
        for (const auto &group : suite.at("testGroups")) {
            // All tests of a group share its key, so it is converted once, from hex DER to the
            // Base64 that the line carries.
            const std::string key =
                sealsign::rawDerToBase64(sealsign::fromHex(group.at("publicKeyDer").get<std::string>()));
            for (const auto &test : group.at("tests")) {
                const int id = test.at("tcId").get<int>();
                const std::string verdict = test.at("result").get<std::string>();
                const std::string message = sealsign::fromHex(test.at("msg").get<std::string>());
                // An "acceptable" vector may go either way, so it can prove nothing. Skipping
                // comes before the count, and a listed id skipped here is reported neither as
                // unexpected nor as agreeing.
                if (verdict == "acceptable" || !fitsDataField(message))
                    continue;
                ++checked;
                // The message goes in as raw bytes, while the signature keeps the hex form it has
                // in the vector file.
                const bool ok = verifies(key + "," + message + "," + test.at("sig").get<std::string>());
                // For an "invalid" vector, ok == false gives false == false, so a refused
                // signature is an agreement.
                const bool agrees = ok == (verdict == "valid");
                const bool listed = file.disagreements.count(id) != 0;
                if (!agrees && !listed)
                    unexpected[id] = verdict + ": " + test.at("comment").get<std::string>();
                // A listed id that agrees makes the test fail too, so entries must be removed once
                // the verifier decides as the suite does.
                if (agrees && listed)
                    agreedAfterAll.insert(id);
            }
        }
        // At least 51 vectors of each file must have been run; otherwise a filter that skips
        // nearly everything would pass unnoticed. The check does not stop the test, so the lists
        // below are still reported.
        EXPECT_GT(checked, 50);
        for (const auto &[id, what] : unexpected)
            ADD_FAILURE() << "tcId " << id << " (" << what << ")";
        for (int id : agreedAfterAll)
            ADD_FAILURE() << "tcId " << id << " is listed as a disagreement but now agrees";
    }
}

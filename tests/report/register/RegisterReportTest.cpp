// A log's key against operator registers, through sealreport: confirmed with the label, another key for the unit,
// the key under another unit, records outside the key's dates, not listed, and registers with bad lines. Standard
// error, the JSON report and the PDF say the same verdict.
#include "TestSupport.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include "SignerKey.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using sealsign::KeyKind;
using sealsign::TestKey;
using testsupport::ProgramResult;
using testsupport::TempDir;

namespace {

// Six records of two transactions on 2026-11-30, 08:00 to 09:35, all naming the unit.
std::string logOfUnit(const std::string &unit) {
    std::vector<std::string> records = sealsign::sampleTransactionRecords(6);
    for (std::string &record : records)
        record.replace(record.find("KV42-0017"), 9, unit);
    return sealsign::transactionLog(p256(), records);
}

std::string sealreport() {
    return testsupport::binDir() + "/sealreport";
}

std::string pdfText(const std::string &pdf) {
    const ProgramResult text = testsupport::runProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"}, "/");
    EXPECT_EQ(text.exitStatus, 0);
    return text.standardOutput;
}

} // namespace

struct RegisterCase {
    const char *name;
    std::string unit; // the unit id the log's records name
    std::string registerText;
    std::string verdict;  // the verdict word, the same on standard error, in the JSON and in the PDF
    std::string standing; // the JSON's keyRegister.standing
    int status;
    std::string saying; // what standard error and the PDF say of the key (a part of the line)
};

class RegisterVerdicts : public testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterVerdicts, AreTheSameInTextJsonAndPdf) {
    const RegisterCase &c = GetParam();
    const TempDir dir;
    testsupport::writeFile(dir.file("unit.log"), logOfUnit(c.unit));
    testsupport::writeFile(dir.file("fleet.csv"), c.registerText);
    const ProgramResult run = testsupport::runProgram(sealreport(),
                                                      {"--lang", "en", "--keys", "fleet.csv", "--json", "report.json",
                                                       "--pdf", "report.pdf", "-o", "/dev/null", "unit.log"},
                                                      dir.path());
    EXPECT_EQ(run.exitStatus, c.status) << run.standardError;
    EXPECT_NE(run.standardError.find("verdict: " + c.verdict), std::string::npos) << run.standardError;
    EXPECT_NE(run.standardError.find("key register: "), std::string::npos);
    EXPECT_NE(run.standardError.find(c.saying), std::string::npos) << run.standardError;

    const nlohmann::json report = nlohmann::json::parse(testsupport::readFile(dir.file("report.json")));
    EXPECT_EQ(report["verdict"]["word"], c.verdict);
    EXPECT_EQ(report["keyRegister"]["standing"], c.standing);
    EXPECT_EQ(report["keyRegister"]["units"][0]["unitId"], c.unit);

    // pdftotext may break a long line; the words are looked for with the breaks and runs of blanks folded.
    std::string pdf;
    for (const char ch : pdfText(dir.file("report.pdf"))) {
        const char folded = ch == '\n' ? ' ' : ch;
        if (folded != ' ' || pdf.empty() || pdf.back() != ' ')
            pdf += folded;
    }
    EXPECT_NE(pdf.find(c.verdict), std::string::npos);
    EXPECT_NE(pdf.find(c.saying), std::string::npos) << pdf;
    // No key was entered: a register that denies the key is named as the reason, never a key the person entered.
    EXPECT_EQ(pdf.find("the one you entered"), std::string::npos) << pdf;
}

INSTANTIATE_TEST_SUITE_P(
    Registers, RegisterVerdicts,
    testing::Values(RegisterCase{"confirmed_with_label", "KV42-0017",
                                 "label;key;note\nKV42-0018;" + p384().publicKeyBase64() + ";\nKV42-0017;" +
                                     p256().publicKeyBase64() + ";yard north\n",
                                 "PASSED", "confirmed", 0, "key confirmed by the key register fleet.csv (SHA-256"},
                    RegisterCase{"another_key_for_the_unit", "KV42-0017",
                                 "label;key\nKV42-0017;" + p384().publicKeyBase64() + "\n", "NOT TRUSTED",
                                 "other-key-for-unit", 2, "lists another key for unit KV42-0017"},
                    RegisterCase{"key_under_another_unit", "KV42-0099",
                                 "label;key\nKV42-0017;" + p256().publicKeyBase64() + "\n", "NOT TRUSTED",
                                 "key-of-other-unit", 2,
                                 "lists the log's key for unit KV42-0017, not for unit KV42-0099"},
                    // The key was retired the day before the records were written.
                    RegisterCase{"records_after_valid_to", "KV42-0017",
                                 "label,key,valid_from,valid_to\nKV42-0017," + p256().publicKeyBase64() +
                                     ",2026-01-01,2026-11-29\n",
                                 "PASSED WITH PROBLEMS", "confirmed", 0,
                                 "6 records are dated outside the time the key register gives for their key"},
                    RegisterCase{"not_listed", "KV42-0017",
                                 "label;key\nKV42-0018;" + p384().publicKeyBase64() + "\n", "PASSED", "not-listed",
                                 0, "list neither the log's key nor unit KV42-0017: integrity only"}),
    [](const testing::TestParamInfo<RegisterCase> &info) { return std::string(info.param.name); });

// A register with bad lines checks nothing: every bad line is named, and no log is read.
// A charger may write its key with the curve's parameters spelled out and the register list it with the curve
// named, or the other way round: the same key. Parameters one element off are another key.
TEST(RegisterReport, KeyWithItsCurveWrittenOutIsTheListedKey) {
    const std::string named = p256().publicKeyBase64();
    const std::string written = sealsign::explicitParametersKeyBase64(KeyKind::Secp256r1, false);
    sealsign::ExplicitParameters offByOne;
    offByOne.change = sealsign::ParameterChange::B;
    const struct {
        const char *name;
        std::string logKeyText;
        std::string listedKey;
        int status;
        const char *verdict;
    } cases[] = {
        {"log written out, register named", written, named, 0, "PASSED"},
        {"log named, register written out", named, written, 0, "PASSED"},
        {"log and register written out", written, written, 0, "PASSED"},
        {"register written out with b off by one", named,
         sealsign::explicitParametersKeyBase64(KeyKind::Secp256r1, offByOne), 1, ""},
        {"register lists another key written out", written,
         sealsign::explicitParametersKeyBase64(KeyKind::Secp384r1, true), 2, "NOT TRUSTED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        sealsign::LogOptions options;
        options.keyText = c.logKeyText;
        testsupport::writeFile(dir.file("unit.log"),
                               sealsign::transactionLog(p256(), sealsign::sampleTransactionRecords(6), options));
        testsupport::writeFile(dir.file("fleet.csv"), "label;key\nKV42-0017;" + c.listedKey + "\n");
        const ProgramResult run = testsupport::runProgram(
            sealreport(), {"--lang", "en", "--keys", "fleet.csv", "-o", "/dev/null", "unit.log"}, dir.path());
        EXPECT_EQ(run.exitStatus, c.status) << run.standardError;
        if (c.status != 1) {
            EXPECT_NE(run.standardError.find(std::string("verdict: ") + c.verdict + "\n"), std::string::npos)
                << run.standardError;
        }
    }
}

TEST(RegisterReport, RefusesARegisterWithBadLines) {
    const TempDir dir;
    testsupport::writeFile(dir.file("unit.log"), logOfUnit("KV42-0017"));
    testsupport::writeFile(dir.file("fleet.csv"), "label;key;valid_to\nKV42-0017;" + p256().publicKeyBase64() +
                                                      ";\nKV42-0018;not a key;\nKV42-0019;" +
                                                      p384().publicKeyBase64() + ";31.12.2026\n");
    const ProgramResult run =
        testsupport::runProgram(sealreport(), {"--keys", "fleet.csv", "--json", "report.json", "unit.log"}, dir.path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardError.find("line 3: the key is no PEM public key"), std::string::npos) << run.standardError;
    EXPECT_NE(run.standardError.find("line 4: valid_to \"31.12.2026\" is no date"), std::string::npos);
    EXPECT_EQ(run.standardError.find("verdict:"), std::string::npos);
    EXPECT_FALSE(testsupport::fileExists(dir.file("report.json")));
}

// Two registers: the one that lists the unit decides, and is the one named; an entered key that differs still
// makes the log untrusted, whatever a register confirms.
TEST(RegisterReport, SeveralRegistersAndAnEnteredKey) {
    const TempDir dir;
    testsupport::writeFile(dir.file("unit.log"), logOfUnit("KV42-0017"));
    testsupport::writeFile(dir.file("north.csv"), "label;key\nKV42-0018;" + p384().publicKeyBase64() + "\n");
    testsupport::writeFile(dir.file("south.pem"), "# KV42-0017\n-----BEGIN PUBLIC KEY-----\n" +
                                                      p256().publicKeyBase64() + "\n-----END PUBLIC KEY-----\n");
    testsupport::writeFile(dir.file("other.key"), p384().publicKeyBase64() + "\n");
    const ProgramResult confirmed = testsupport::runProgram(
        sealreport(), {"--keys", "north.csv", "--keys", "south.pem", "--json", "-", "unit.log"}, dir.path());
    EXPECT_EQ(confirmed.exitStatus, 0) << confirmed.standardError;
    const nlohmann::json report = nlohmann::json::parse(confirmed.standardOutput);
    EXPECT_EQ(report["keyRegister"]["units"][0]["register"]["name"], "south.pem");
    EXPECT_EQ(report["keyRegister"]["units"][0]["labels"], nlohmann::json::array({"KV42-0017"}));

    const ProgramResult differs = testsupport::runProgram(
        sealreport(), {"--keys", "south.pem", "--key", "other.key", "-o", "/dev/null", "unit.log"}, dir.path());
    EXPECT_EQ(differs.exitStatus, 2);
    EXPECT_NE(differs.standardError.find("verdict: NOT TRUSTED"), std::string::npos);
}

// --key takes a photo of the label: its QR code's key confirms the log's, another key's makes it untrusted, and a
// photo without a code is a wrong command line that says so.
TEST(RegisterReport, KeyFromAPhotoOfTheLabel) {
    const TempDir dir;
    testsupport::writeFile(dir.file("unit.log"), logOfUnit("KV42-0017"));
    for (const auto &[name, text] :
         {std::pair{"label.png", p256().publicKeyBase64()}, std::pair{"sticker.png", p384().publicKeyBase64()}}) {
        const ProgramResult made =
            testsupport::runProgram("/usr/bin/qrencode", {"-s", "4", "-o", name, "--", text}, dir.path());
        ASSERT_EQ(made.exitStatus, 0) << made.standardError;
    }
    ASSERT_EQ(
        testsupport::runProgram("/usr/bin/convert", {"label.png", "-rotate", "20", "label.jpg"}, dir.path()).exitStatus,
        0);
    ASSERT_EQ(
        testsupport::runProgram("/usr/bin/convert", {"-size", "64x64", "xc:white", "blank.png"}, dir.path()).exitStatus,
        0);

    const ProgramResult confirmed =
        testsupport::runProgram(sealreport(), {"--key", "label.jpg", "-o", "/dev/null", "unit.log"}, dir.path());
    EXPECT_EQ(confirmed.exitStatus, 0) << confirmed.standardError;
    EXPECT_NE(confirmed.standardError.find("key check: key confirmed"), std::string::npos) << confirmed.standardError;

    const ProgramResult other =
        testsupport::runProgram(sealreport(), {"--key", "sticker.png", "-o", "/dev/null", "unit.log"}, dir.path());
    EXPECT_EQ(other.exitStatus, 2);
    EXPECT_NE(other.standardError.find("verdict: NOT TRUSTED"), std::string::npos) << other.standardError;

    const ProgramResult blank =
        testsupport::runProgram(sealreport(), {"--key", "blank.png", "-o", "/dev/null", "unit.log"}, dir.path());
    EXPECT_EQ(blank.exitStatus, 1);
    EXPECT_NE(blank.standardError.find("blank.png: the picture holds no QR code"), std::string::npos)
        << blank.standardError;
}

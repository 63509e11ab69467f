// Captions and grid cells in the person's language, made from the outcome's typed values: German for the person,
// the laid-down English bytes in English.

#include "decode/TransactionLog.h"
#include "files/FileBytes.h"
#include "present/BannerText.h"
#include "language/Language.h"
#include "present/CaptionText.h"
#include "present/ErrorText.h"
#include "present/GridText.h"
#include "present/KeyText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include <string>
#include <vector>

using namespace logcheck;

namespace {

// Tests start in English and switch to German themselves where they need it; the fixture only
// guarantees the way back.
class InGerman : public testing::Test {
protected:
    // The chosen language outlives the call that sets it. GoogleTest runs TearDown after a fatal
    // failure too, so a test that stops halfway does not leave German to the next one.
    void TearDown() override { useLanguage(Language::English); }
};

// Builds by hand the reason for a check that stopped early. Both counts have the same type, so
// swapping them would compile: the records checked come first, then the total, as 1500 and 20000
// give "1500 of 20000 records checked". With Finished the caption gives the counts alone, while
// Cancelled puts its own word before them.
IncompleteReason partChecked(VerifierEndKind end, int number, std::size_t checked, std::size_t records) {
    IncompleteReason why;
    why.end = end;
    why.number = number;
    why.recordsChecked = checked;
    why.records = records;
    return why;
}

// Each caption is made once, while the language is English, and later read in both. That works
// only if a caption keeps its kind and numbers rather than finished words.
TEST_F(InGerman, CaptionsInBothLanguages) {
    const struct {
        const char *name;
        ResultCaption caption;
        const char *english;
        const char *german;
    } cases[] = {
        {"ok", okCaption(), "Result: OK!", "Ergebnis: OK!"},
        {"errors, grouped", errorCountCaption(12345), "Result: 12345 Errors", "Ergebnis: 12.345 Fehler"},
        {"empty", emptyLogCaption(), "Log is empty!", "Protokoll ist leer!"},
        {"unknown format", unknownFormatCaption(), "Result: File format unknown", "Ergebnis: Dateiformat unbekannt"},
        {"signature failed", signatureFailedCaption(3), "Result: Digital signature verification failed [3]",
         "Ergebnis: Prüfung der digitalen Signatur fehlgeschlagen [3]"},
        {"cancelled, part checked", incompleteCaption(partChecked(VerifierEndKind::Cancelled, 0, 1500, 20000)),
         "Result: Check incomplete (cancelled; 1500 of 20000 records checked)",
         "Ergebnis: Prüfung unvollständig (abgebrochen; 1.500 von 20.000 Datensätzen geprüft)"},
        {"part checked alone", incompleteCaption(partChecked(VerifierEndKind::Finished, 0, 2, 3)),
         "Result: Check incomplete (2 of 3 records checked)",
         "Ergebnis: Prüfung unvollständig (2 von 3 Datensätzen geprüft)"},
        {"ended by a signal", incompleteCaption(verifierEnd(-9, false)),
         "Result: Check incomplete (the verifier was ended by signal 9)",
         "Ergebnis: Prüfung unvollständig (das Prüfprogramm wurde durch Signal 9 beendet)"},
        {"exit status", incompleteCaption(verifierEnd(4, false)),
         "Result: Check incomplete (the verifier's exit status 4)",
         "Ergebnis: Prüfung unvollständig (Exit-Status 4 des Prüfprogramms)"},
        {"layout", layoutCaption(LayoutProblem::NoKey), "Result: Key line holds no key",
         "Ergebnis: Schlüsselzeile enthält keinen Schlüssel"},
        {"event layout", layoutCaption(LayoutProblem::EventNotWhole),
         "Result: Event lines do not each hold one whole event",
         "Ergebnis: Ereigniszeilen enthalten nicht je ein ganzes Ereignis"},
        {"text outside", layoutCaption(LayoutProblem::TextOutsideRecord), "Result: Log holds text outside the signed record",
         "Ergebnis: Protokoll enthält Text außerhalb des signierten Datensatzes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // text() gives the English form, with digits ungrouped: 12345 stays "12345", where the
        // German caption has "12.345".
        EXPECT_EQ(c.caption.text(), c.english);
        useLanguage(Language::German);
        EXPECT_EQ(captionText(c.caption), c.german);
        // Going back to English within the same turn shows that the German reading left nothing
        // behind in the caption.
        useLanguage(Language::English);
        EXPECT_EQ(captionText(c.caption), c.english);
    }
}

TEST_F(InGerman, MeterValues) {
    const struct {
        // Shown in kWh with two decimals, so 1070 becomes 1.07. A small negative value keeps its
        // sign after rounding: -3 is -0.003 kWh and reads "-0.00". The largest case is 2 to the
        // power 63, one more than a signed 64-bit integer holds. Divided by 1000 it lies above 2
        // to the power 53, where a double has only even whole numbers, hence 9223372036854776.00.
        double wattHours;
        const char *english;
        const char *german;
    } cases[] = {
        {1070, "1.07 kWh", "1,07 kWh"},
        {1234567890, "1234567.89 kWh", "1.234.567,89 kWh"},
        {-1234500, "-1234.50 kWh", "-1.234,50 kWh"},
        {-3, "-0.00 kWh", "-0,00 kWh"},
        {9223372036854775808.0, "9223372036854776.00 kWh", "9.223.372.036.854.776,00 kWh"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(meterValueText(c.wattHours), c.english);
        useLanguage(Language::German);
        EXPECT_EQ(meterValueText(c.wattHours), c.german);
        useLanguage(Language::English);
    }
}

// The shown cells come from the row's facts; the cells themselves, which the export and the reports read, stay.
TEST_F(InGerman, TransactionCellsFromTheirFacts) {
    const std::vector<std::string> outLog = {"1/D/U/C/I/T/1000Wh/1/0,OK", "3/D/U/C/I/T/2234567Wh/2/0,OK",
                                             "7/D/U/C/I/T/1000 Wh/3/0,OK", "2/D/U/C/I/T/5Wh/4/0,ERROR"};
    TransactionResults results = decodeTransactionResults(outLog);
    CheckOutcome outcome;
    outcome.kind = LogKind::Transactions;
    outcome.cells.setColCount(results.rows.colCount());
    // Row 0 is the header row, so four decoded lines need five grid rows and the copying starts at
    // row 1.
    outcome.cells.setRowCount(results.rows.lastRow() + 1);
    for (int row = 1; row <= results.rows.lastRow(); ++row) {
        for (int col = 0; col < results.rows.colCount(); ++col)
            outcome.cells.setCell(col, row, results.rows.cell(col, row));
        // Flag 0 is what a verified row carries; it is also used here where a row has no verdict.
        outcome.flags.set(row, results.rows.verdict(row).value_or(0));
    }
    // The German words are made from these facts, not by translating the copied English cells.
    // They have no entry for the header, so row 2 belongs to index 1.
    outcome.transactionFacts = results.facts;

    // The enumerators stand in the order of the grid's columns, so a field's value serves as its
    // column number.
    const auto col = [](TransactionField field) { return static_cast<int>(field); };
    useLanguage(Language::German);
    EXPECT_EQ(shownCellText(outcome, col(TransactionField::Type), 2), "Abschluss der Transaktion");
    // The closing row shows the energy used, not the reading: 2234567 less the opening 1000 is
    // 2233567 Wh, rounded to 2.233,57 kWh.
    EXPECT_EQ(shownCellText(outcome, col(TransactionField::Metervalue), 2), "2.233,57 kWh");
    EXPECT_EQ(shownCellText(outcome, col(TransactionField::Valid), 2), "Ja");
    EXPECT_EQ(shownCellText(outcome, col(TransactionField::Metervalue), 3), "Ungültig");
    // The verifier said OK for this line, yet the cell says no, so its verdict alone does not
    // decide validity. The number in brackets separates this case from the rejected record in row
    // 4, which has 5.
    EXPECT_EQ(shownCellText(outcome, col(TransactionField::Valid), 3), "Nein(3)");
    EXPECT_EQ(shownCellText(outcome, col(TransactionField::Valid), 4), "Nein(5)");
    // Other columns, and every cell in English, as the grid holds them.
    EXPECT_EQ(shownCellText(outcome, col(TransactionField::TransactionId), 2), "T");
    EXPECT_EQ(shownCellText(outcome, col(TransactionField::Sequence), 2), "2");
    useLanguage(Language::English);
    // In English shownCellText must return the grid's own text for every column of all four data
    // rows, so what is on screen matches what is exported.
    for (int row = 1; row <= 4; ++row)
        for (int c = 0; c < outcome.cells.colCount(); ++c)
            EXPECT_EQ(shownCellText(outcome, c, row), outcome.cells.cell(c, row));
}

// A passing banner names the charger only where the person confirmed the log's key, by entering it or through a key
// register that trusts it; otherwise a green row proves only that a holder of the log's own key signed it.
TEST_F(InGerman, PassBannerNamesTheChargerOnlyForAConfirmedKey) {
    const char *unconfirmedEnglish =
        "Passed: every row is as signed with this log's key \u2014 compare the key below with the charger's";
    const char *unconfirmedGerman = "Bestanden: Jede Zeile ist so, wie sie mit dem Schlüssel dieses Protokolls "
                                    "signiert wurde \u2013 vergleichen Sie den Schlüssel unten mit dem der Ladesäule";
    const char *confirmedEnglish = "Passed: every row is as the charger signed it";
    const char *confirmedGerman = "Bestanden: Jede Zeile ist so, wie die Ladesäule sie signiert hat";
    const struct {
        const char *name;
        // An empty value means that no key was entered, or in the next field that no register was
        // consulted. One confirmation is enough: Same or Trusts alone sets confirmed, while
        // NotListed counts no more than having no register.
        std::optional<KeyMatch> keyCheck;
        std::optional<RegisterJudgement> keyRegister;
        bool confirmed;
    } cases[] = {
        {"no key, no register", std::nullopt, std::nullopt, false},
        {"entered key is the log's", KeyMatch::Same, std::nullopt, true},
        {"register trusts the key", std::nullopt, RegisterJudgement::Trusts, true},
        {"register does not list the charger", std::nullopt, RegisterJudgement::NotListed, false},
        {"entered key and register agree", KeyMatch::Same, RegisterJudgement::Trusts, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CheckOutcome outcome;
        outcome.kind = LogKind::Transactions;
        outcome.counts = RowCounts{4, 4};
        outcome.keyCheck = c.keyCheck;
        outcome.keyRegister = c.keyRegister;
        // The verdict is set directly instead of being worked out, so only the choice of banner
        // words is tested here.
        outcome.verdict = CheckVerdict{VerdictKind::Passed};
        EXPECT_EQ(verdictBannerText(outcome), c.confirmed ? confirmedEnglish : unconfirmedEnglish);
        useLanguage(Language::German);
        EXPECT_EQ(verdictBannerText(outcome), c.confirmed ? confirmedGerman : unconfirmedGerman);
        useLanguage(Language::English);
        // Problems to review name no signer either way.
        outcome.verdict = CheckVerdict{VerdictKind::PassedWithProblems, 2};
        // Expected for confirmed and unconfirmed keys alike, with the count 2 from the verdict in
        // the sentence.
        EXPECT_EQ(verdictBannerText(outcome), "Passed, with 2 problems to review");
    }
}

// The key's words: what comparing it came to, and the sentence that keeps a green result from being read as proof
// of who signed the log.
TEST(KeyText, SaysWhatAGreenResultProves) {
    // These checks use no fixture and rely on the language being English, which the German tests
    // restore when they end.
    EXPECT_EQ(keyMatchWords(KeyMatch::Same), "key confirmed");
    EXPECT_EQ(keyMatchWords(KeyMatch::Different), "the key differs from the one you entered");
    EXPECT_EQ(keyMatchWords(KeyMatch::Unreadable), "not a key or fingerprint");
    // The argument says whether the key is confirmed. With false the notice limits what green
    // proves and asks for a comparison; with true it states the confirmation instead.
    EXPECT_EQ(integrityNoticeText(false),
              "A green result shows only that the records were not changed since a holder of this key signed them; "
              "compare the key with the one on the charger or from its operator.");
    EXPECT_EQ(integrityNoticeText(true), "Key confirmed: the log's key is the one you entered.");
    // The form of the entry matters as well as the result: for a fingerprint the sentence adds in
    // brackets how the key was entered.
    EXPECT_EQ(keyStandingText(KeyConfirmation{KeyMatch::Different, KeyEntryForm::Fingerprint}),
              "NOT CONFIRMED: the key entered by the user (entered as the key's SHA-256 fingerprint) is a different "
              "key. The log was not signed with it.");
}

} // namespace

// A file that cannot be opened says why, in the person's language; its English text stays for the programs.
TEST_F(InGerman, OpenErrorsSayWhy) {
    const struct {
        // An errno value, except that 0 stands for a path that is a folder, where no system error
        // explains the refusal.
        int error;
        const char *english;
        const char *german;
    } cases[] = {
        {ENOENT, "Unable to open file \"/logs/day.log\": it does not exist",
         "Die Datei \"/logs/day.log\" lässt sich nicht öffnen: Sie existiert nicht"},
        {0, "Unable to open file \"/logs/day.log\": it is a folder, not a file",
         "Die Datei \"/logs/day.log\" lässt sich nicht öffnen: Sie ist ein Ordner, keine Datei"},
        {EACCES, "Unable to open file \"/logs/day.log\": no permission to read it",
         "Die Datei \"/logs/day.log\" lässt sich nicht öffnen: Keine Berechtigung, sie zu lesen"},
    };
    for (const auto &c : cases) {
        // Raised once in English and then read in both languages, so the error has to carry its
        // path and cause, not only a sentence.
        const AppError error = openError("/logs/day.log", c.error);
        EXPECT_EQ(std::string(error.what()), c.english);
        EXPECT_EQ(errorText(error), c.english);
        useLanguage(Language::German);
        // what() must not follow the switch to German, because programs read it; only errorText,
        // called on the same object, does.
        EXPECT_EQ(std::string(error.what()), c.english);
        EXPECT_EQ(errorText(error), c.german);
        useLanguage(Language::English);
    }
    // Any other error is shown as raised.
    EXPECT_EQ(errorText(std::runtime_error("disk on fire")), "disk on fire");
}

#include "decode/RowReason.h"
#include "decode/SignedLayout.h"
#include "present/VerdictText.h"
#include "findings/CappedFindings.h"
#include "findings/Findings.h"
#include "language/Language.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

using namespace logcheck;

namespace {

// A reason or finding text, made while German is the person's language: the person reads German, files and
// scripts keep the English they always read, whatever values the text holds.
struct Wording {
    const char *name;
    std::function<Phrase()> make;
    const char *english;
    const char *german;
};

class ReasonText : public testing::TestWithParam<Wording> {
protected:
    void TearDown() override { useLanguage(Language::English); }
};

TEST_P(ReasonText, IsGermanForThePersonAndEnglishForFiles) {
    const Wording &w = GetParam();
    useLanguage(Language::German);
    const Phrase german = w.make();
    EXPECT_EQ(german.local(), w.german);
    EXPECT_EQ(german.english(), w.english);
    // Under English the person reads the very text the files hold.
    useLanguage(Language::English);
    const Phrase english = w.make();
    EXPECT_EQ(english.local(), w.english);
    EXPECT_EQ(english.english(), w.english);
}

Phrase copyReason() {
    const TransactionRowFacts facts{"1/...,OK", 1, "1000 Wh", 2, 2, 4};
    return transactionRowReason(7, facts, {});
}

Phrase readingReason() {
    const TransactionRowFacts facts{"1/...,OK", 1, "1,5 Wh", 2, 2, 0};
    return transactionRowReason(3, facts, {});
}

Phrase keyReason() {
    const TransactionRowFacts facts{"1/...,OK", 1, "1000 Wh", 2, 2, 0};
    return transactionRowReason(4, facts, {.keyParseCode = -0x3D00, .layoutReason = {}});
}

// The reason a refused layout gives every row that would pass, through the row's own reason.
Phrase layoutRowReason() {
    const TransactionRowFacts facts{"1/...,OK", 1, "1000 Wh", 2, 2, 0};
    return transactionRowReason(8, facts, {.keyParseCode = 0, .layoutReason = layoutReason(LayoutProblem::NoKey)});
}

// A shared reason before a row's own, as a failed event row of a log with a rejected signature shows it.
Phrase sharedAndOwnReason() {
    RowReasons reasons;
    reasons.setForEveryFailedRow(rejectedSignatureReason(154));
    reasons.add(3, eventSequenceReason(-1, 3));
    return Phrase(reasons.englishOf(3), reasons.of(3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReasonText,
    testing::Values(
        Wording{"copy", copyReason, "Record number 2 was carried by row 4 already: this is a copy.",
                "Datensatznummer 2 stand schon in Zeile 4: dies ist eine Kopie."},
        // The reading out of the log stays as the log wrote it, decimal comma or not; the quotes are the language's.
        Wording{"reading no number", readingReason, "The meter reading \"1,5 Wh\" is no number of watt-hours.",
                "Der Zählerstand „1,5 Wh“ ist keine Zahl von Wattstunden."},
        Wording{"key", keyReason, "The log's key does not parse (mbed TLS error -0x3D00).",
                "Der Schlüssel des Protokolls ist nicht lesbar (mbed-TLS-Fehler -0x3D00)."},
        Wording{"layout", layoutRowReason,
                "The log's key line holds no key, so each record could bring a key of its own.",
                "Die Schlüsselzeile des Protokolls enthält keinen Schlüssel, daher könnte jeder Datensatz einen "
                "eigenen mitbringen."},
        // A value in words is translated with the sentence around it.
        Wording{"shared and own", sharedAndOwnReason,
                "The log's one signature was rejected (verifier status 154: the signature does not verify with the "
                "log's key). The event has no number; at row 3 it should be 3.",
                "Die eine Signatur des Protokolls wurde zurückgewiesen (Status des Prüfprogramms 154: die Signatur ist "
                "mit dem Schlüssel des Protokolls nicht gültig). Das Ereignis hat keine Nummer; in Zeile 3 müsste es 3 "
                "sein."},
        // Numbers with decimals as each language writes them; English without grouping, as always.
        Wording{"energy", [] { return kilowattHourPhrase(-1234560); }, "-1234.56 kWh", "-1.234,56 kWh"},
        Wording{"reading", [] { return integerPhrase(-1234567); }, "-1234567", "-1.234.567"},
        Wording{"rows cut short",
                [] {
                    return rowRangesPhrase({1, 3, 5, 7}, 2);
                },
                "1, 3, \u2026 (4 rows)", "1, 3, \u2026 (4 Zeilen)"}),
    [](const testing::TestParamInfo<Wording> &info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += c == ' ' ? '_' : c;
        return name;
    });

// By the event's type number: 1 is "Application start", 60 "Charger start".
// The line that sums up the rest of a kind counts as the person reads numbers beside it ("5,667 more
// transactions"): grouped in either language, while the English that files and scripts read keeps plain digits.
TEST(CountedRest, IsGroupedForThePersonInEitherLanguage) {
    const struct {
        Language language;
        const char *start;
        const char *end;
    } cases[] = {
        {Language::English, "1,234 more ", "\u2026 (2,468 rows))"},
        {Language::German, "1.234 weitere: ", "\u2026 (2.468 Zeilen))"},
    };
    for (const auto &c : cases) {
        useLanguage(c.language);
        CappedFindings list(CappedFindings::SumOrder::ByKind);
        // Each finding names two rows apart, so that the rest's rows are no one range.
        for (std::size_t i = 0; i < findingsListedPerKind + 1234; ++i) {
            const int row = 4 * static_cast<int>(i) + 1;
            list.add("clocks set back", "clock-back", Finding::Kind::Note, phrase("one finding", {}), {row, row + 2});
        }
        const std::vector<Finding> found = std::move(list).take();
        useLanguage(Language::English);
        ASSERT_EQ(found.size(), findingsListedPerKind + 1);
        const Finding &rest = found.back();
        EXPECT_TRUE(rest.text.starts_with(c.start)) << rest.text;
        EXPECT_TRUE(rest.text.ends_with(c.end)) << rest.text;
        EXPECT_TRUE(rest.english.starts_with("1234 more clocks set back (rows 4001, 4003, ")) << rest.english;
        EXPECT_TRUE(rest.english.ends_with("\u2026 (2468 rows))")) << rest.english;
    }
}

TEST(EventTrustNote, IsInThePersonsLanguage) {
    useLanguage(Language::German);
    EXPECT_EQ(eventTrustNote(1),
              "die Software der Ladesäule wurde gestartet; Zählerstände davor und danach gehören zu verschiedenen "
              "Läufen");
    useLanguage(Language::English);
    EXPECT_EQ(eventTrustNote(1), "the charger's software started; readings before and after belong to different runs");
    EXPECT_EQ(eventTrustNote(60), std::nullopt);
}

// The verdict in words: German for the person, the laid-down English for the JSON in every language.
TEST(VerdictText, IsInThePersonsLanguage) {
    const CheckVerdict withProblems{VerdictKind::PassedWithProblems, 1234};
    const CheckVerdict failed{VerdictKind::Failed, 1};
    useLanguage(Language::German);
    EXPECT_EQ(verdictHeadlineText(withProblems), "BESTANDEN MIT PROBLEMEN (1.234 zu prüfende Probleme)");
    EXPECT_EQ(verdictHeadlineText(withProblems, logcheck::Wording::English), "PASSED WITH PROBLEMS (1234 problems to review)");
    EXPECT_EQ(verdictWordText(failed, logcheck::Wording::English), "FAILED");
    useLanguage(Language::English);
    EXPECT_EQ(verdictHeadlineText(withProblems), "PASSED WITH PROBLEMS (1234 problems to review)");
    EXPECT_EQ(verdictSentenceText(failed), "Not every row passed: see the failed rows and the findings below.");
}

} // namespace

// A large log whose rows fail for texts of their own and for texts they share, in both languages: each row reads
// back its own text, rows of the same text share its number and rows of different texts do not.
TEST(RowReasonTexts, ManyTextsEachKeptOnceAndReadBackByRow) {
    useLanguage(Language::German);
    RowReasons reasons;
    constexpr int rows = 60000;
    const auto reasonOf = [](int row) {
        return row % 3 == 0 ? eventSequenceReason(row % 1000, row) : eventSequenceReason(-1, row % 7);
    };
    for (int row = 1; row <= rows; row += 2)
        reasons.add(row, reasonOf(row));
    // Said before a row's own reason, and for a row without one.
    reasons.addBefore(9, rejectedSignatureReason(154));
    reasons.addBefore(10, rejectedSignatureReason(154));
    std::map<std::string, std::size_t> idOfText;
    std::set<std::size_t> ids;
    for (int row = 1; row <= rows; ++row) {
        Phrase want = row % 2 == 0 ? Phrase() : reasonOf(row);
        if (row == 9 || row == 10)
            want = joined(rejectedSignatureReason(154), want);
        ASSERT_EQ(reasons.englishOf(row), want.english()) << row;
        ASSERT_EQ(reasons.of(row), want.local()) << row;
        const std::size_t id = reasons.reasonId(row);
        ASSERT_LT(id, reasons.reasonIds());
        ASSERT_EQ(id == 0, want.empty()) << row;
        if (want.empty())
            continue;
        const auto [known, isNew] = idOfText.try_emplace(want.english(), id);
        ASSERT_EQ(known->second, id) << row;
        ASSERT_EQ(ids.insert(id).second, isNew) << row;
    }
    // Each row's own text once, the seven shared ones once, the joined one and the one said alone.
    EXPECT_EQ(reasons.reasonIds(), std::size_t{1 + 10000 + 7 + 2});
    useLanguage(Language::English);
}

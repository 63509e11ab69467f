#include "language/Language.h"

#include <gtest/gtest.h>

using namespace logcheck;

namespace {

struct Environment {
    const char *language;
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    Language expected;
};

class LanguageFromEnvironment : public testing::TestWithParam<Environment> {};

TEST_P(LanguageFromEnvironment, FollowsGettextsOrder) {
    const Environment &e = GetParam();
    EXPECT_EQ(languageFromEnvironment(e.language, e.lcAll, e.lcMessages, e.lang), e.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFromEnvironment,
    testing::Values(
        // Nothing set is the C locale.
        Environment{nullptr, nullptr, nullptr, nullptr, Language::English},
        // A German locale that need not be generated on the machine.
        Environment{nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::German},
        Environment{nullptr, nullptr, nullptr, "de_AT@euro", Language::German},
        // LC_ALL over LC_MESSAGES over LANG; an empty one counts as not set.
        Environment{nullptr, "C", nullptr, "de_DE.UTF-8", Language::English},
        Environment{nullptr, "", "de_CH.UTF-8", "en_GB.UTF-8", Language::German},
        Environment{nullptr, nullptr, "en_US.UTF-8", "de_DE.UTF-8", Language::English},
        // C or POSIX stay English whatever LANGUAGE asks, as with gettext; C.UTF-8 is no C locale there.
        Environment{"de", nullptr, nullptr, "C", Language::English},
        Environment{"de", "POSIX", nullptr, nullptr, Language::English},
        Environment{"de", nullptr, "C.UTF-8", nullptr, Language::German},
        // LANGUAGE's first entry with a catalogue or English wins; others are passed over.
        Environment{"fr:de:en", nullptr, nullptr, "en_US.UTF-8", Language::German},
        Environment{"en:de", nullptr, nullptr, "de_DE.UTF-8", Language::English},
        Environment{"fr", nullptr, nullptr, "de_DE.UTF-8", Language::German},
        // A language without a catalogue is English.
        Environment{nullptr, nullptr, nullptr, "fr_FR.UTF-8", Language::English}));

TEST(LanguageNamed, TakesTheLanguagePartOnly) {
    EXPECT_EQ(languageNamed("de"), Language::German);
    EXPECT_EQ(languageNamed("de_AT"), Language::German);
    EXPECT_EQ(languageNamed("en"), Language::English);
    EXPECT_EQ(languageNamed("deu"), std::nullopt);
    EXPECT_EQ(languageNamed(""), std::nullopt);
}

TEST(Fill, PutsValuesWhereTheTranslationWantsThem) {
    EXPECT_EQ(fill("%2 of %1", {"a", "b"}), "b of a");
    // A percent sign that names no value stays as it is.
    EXPECT_EQ(fill("100% of %1, %3", {"x"}), "100% of x, %3");
}

struct Number {
    double value;
    int decimals;
    const char *english;
    const char *german;
};

class LocalNumber : public testing::TestWithParam<Number> {
protected:
    void TearDown() override { useLanguage(Language::English); }
};

TEST_P(LocalNumber, GroupsAndMarksDecimalsAsTheLanguageDoes) {
    const Number &n = GetParam();
    useLanguage(Language::English);
    EXPECT_EQ(localNumber(n.value, n.decimals), n.english);
    useLanguage(Language::German);
    EXPECT_EQ(localNumber(n.value, n.decimals), n.german);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocalNumber,
                         testing::Values(Number{1234.56, 2, "1234.56", "1.234,56"},
                                         Number{999.999, 2, "1000.00", "1.000,00"},
                                         Number{1234567.891, 2, "1234567.89", "1.234.567,89"},
                                         Number{12, 0, "12", "12"}, Number{-2960, 2, "-2960.00", "-2.960,00"},
                                         Number{-0.001, 2, "-0.00", "0,00"}, Number{0.5, 2, "0.50", "0,50"}));

} // namespace

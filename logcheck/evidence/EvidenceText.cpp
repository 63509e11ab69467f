#include "evidence/EvidenceText.h"

#include "marks/VisibleText.h"

#include "language/Language.h"


#include <array>

namespace logcheck {

std::string groupedNumber(std::uint64_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, currentLanguage() == Language::German ? "." : ",");
    return digits;
}

std::vector<std::string> rowRanges(const std::vector<int> &rows) {
    std::vector<std::string> ranges;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        std::string range = groupedNumber(static_cast<std::uint64_t>(rows[i]));
        if (last > i)
            range += "\u2013" + groupedNumber(static_cast<std::uint64_t>(rows[last]));
        ranges.push_back(std::move(range));
        i = last + 1;
    }
    return ranges;
}

namespace {

std::string formatTime(const std::tm &parts, const char *format) {
    std::array<char, 128> text;
    const std::size_t length = std::strftime(text.data(), text.size(), format, &parts);
    return std::string(text.data(), length);
}

} // namespace

std::string utcTimeText(std::time_t moment) {
    std::tm parts{};
    gmtime_r(&moment, &parts);
    return formatTime(parts, "%Y-%m-%d %H:%M:%S UTC");
}

std::string localTimeText(std::time_t moment) {
    std::tm parts{};
    localtime_r(&moment, &parts);
    // %z gives +0100; written as UTC+01:00.
    std::string offset = formatTime(parts, "%z");
    if (offset.size() == 5)
        offset.insert(3, ":");
    return formatTime(parts, "%Y-%m-%d %H:%M:%S %Z") + " (UTC" + offset + ")";
}

std::string shortDigest(std::string_view sha256) {
    return std::string(sha256.substr(0, 16)) + "\u2026";
}

std::string logKindText(const std::optional<LogKind> &kind) {
    if (kind) {
        switch (*kind) {
        case LogKind::Transactions:
            return tr("Transaction log");
        case LogKind::Events:
            return tr("Event log");
        case LogKind::Empty:
            return tr("Empty log");
        case LogKind::Unknown:
            break;
        }
    }
    return tr("Unknown format");
}

namespace {

std::string keyFormWords(KeyEntryForm form) {
    return tr(keyEntryFormText(form).c_str());
}

std::string problemsWords(std::size_t problems) {
    return fill(problems == 1 ? tr("%1 problem to review") : tr("%1 problems to review"),
                {localNumber(static_cast<double>(problems), 0)});
}

const char *verdictWord(VerdictKind kind) {
    switch (kind) {
    case VerdictKind::Passed:
        return tr("PASSED");
    case VerdictKind::PassedWithProblems:
        return tr("PASSED WITH PROBLEMS");
    case VerdictKind::Failed:
        return tr("FAILED");
    case VerdictKind::NotTrusted:
        return tr("NOT TRUSTED");
    case VerdictKind::Incomplete:
        return tr("INCOMPLETE");
    case VerdictKind::NothingChecked:
        break;
    }
    return tr("NOTHING CHECKED");
}

} // namespace

std::string verdictHeadlineText(const CheckVerdict &verdict) {
    // English stays the verdict's own text, which the JSON and the window carry too.
    if (currentLanguage() == Language::English)
        return verdict.headline();
    if (verdict.kind == VerdictKind::PassedWithProblems)
        return std::string(verdictWord(verdict.kind)) + " (" + problemsWords(verdict.problems) + ")";
    return verdictWord(verdict.kind);
}

std::string verdictSentenceText(const CheckVerdict &verdict) {
    if (currentLanguage() == Language::English)
        return verdict.sentence();
    switch (verdict.kind) {
    case VerdictKind::Passed:
        return tr("Every row passed, and no finding is a problem.");
    case VerdictKind::PassedWithProblems:
        return fill(tr("Every row passed, but the findings name %1: see them below."),
                    {problemsWords(verdict.problems)});
    case VerdictKind::Failed:
        return tr("Not every row passed: see the failed rows and the findings below.");
    case VerdictKind::NotTrusted:
        return tr("Signed with another key than the one you entered: every signature verifies with the log's own "
                  "key, which is not the charger's key that was entered.");
    case VerdictKind::Incomplete:
        return tr("The check did not finish. It proves nothing about the rows it did not check.");
    case VerdictKind::NothingChecked:
        break;
    }
    return tr("The file holds no records that could be checked.");
}

std::string verdictLineText(const CheckVerdict &verdict) {
    if (currentLanguage() == Language::English)
        return verdict.line();
    const char *word = verdictWord(verdict.kind);
    switch (verdict.kind) {
    case VerdictKind::Passed:
        return fill(tr("%1: every row passed, no problem to review"), {word});
    case VerdictKind::PassedWithProblems:
        return fill(tr("%1: %2 \u2014 F8"), {word, problemsWords(verdict.problems)});
    case VerdictKind::Failed:
        return fill(tr("%1: not every row passed \u2014 F8 goes to the failed rows"), {word});
    case VerdictKind::NotTrusted:
        return fill(tr("%1: Signed with another key than the one you entered"), {word});
    case VerdictKind::Incomplete:
        return fill(tr("%1: the check did not finish"), {word});
    case VerdictKind::NothingChecked:
        break;
    }
    return fill(tr("%1: no records that could be checked"), {word});
}

std::string keyMatchWords(KeyMatch match) {
    return tr(keyMatchText(match).c_str());
}

std::string keyStandingText(const std::optional<KeyConfirmation> &confirmation) {
    if (!confirmation)
        return tr("integrity only: the key came with the log. The signatures show that the records were not changed "
                  "since a holder of this key signed them; they do not show whose key it is.");
    const std::string form = keyFormWords(confirmation->form);
    switch (confirmation->match) {
    case KeyMatch::Same:
        return fill(tr("confirmed against the key entered by the user (entered %1)."), {form});
    case KeyMatch::Different:
        return fill(tr("NOT CONFIRMED: the key entered by the user (entered %1) is a different key. The log was not "
                       "signed with it."),
                    {form});
    case KeyMatch::Unreadable:
        break;
    }
    return tr("integrity only: the key came with the log; what the user entered was no key or fingerprint.");
}

std::string displayText(std::string_view bytes, std::size_t maxBytes) {
    const bool cut = bytes.size() > maxBytes;
    if (cut)
        bytes = cutAtCharacter(bytes, maxBytes);
    return cut ? visibleText(bytes) + "\u2026" : visibleText(bytes);
}

} // namespace logcheck

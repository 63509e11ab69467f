/*
 * Checks one log and boils the result down to a flat record, which is then written as a CSV line
 * or a JSON object. summarizeLog loads the lines, runs the verifier in a temporary folder, weighs
 * the signing key against the registers and only then forms the verdict, because both the
 * register's finding and the key match feed into it. Audits may run on several threads, which
 * share the worker counter and AuditStop; through these a stop reaches the verifier each thread is
 * waiting for.
 */
#include "LogSummary.h"

#include "AuditStop.h"

#include "files/LogFile.h"
#include "files/PrivateFolder.h"
#include "launch/VerifierLaunch.h"
#include "process/ProcessRun.h"
#include "register/UnitRecords.h"
#include "verdict/CheckVerdict.h"

#include <csv.h>

#include <atomic>
#include <filesystem>

using namespace logcheck;

namespace {

// Each worker thread of an audit has its number, by which a stop finds the verifier it waits for.
std::atomic<int> workersNumbered{0};
// Initialised once per thread, so a thread keeps its number for all the logs it checks, and the
// atomic increment keeps two threads from drawing the same one.
thread_local const int workerNumber = workersNumbered++;

class AuditView : public ProcessView {
public:
    explicit AuditView(const PlausibilityLimits &limits) : m_limits(limits) {}
    PlausibilityLimits plausibilityLimits() const override { return m_limits; }

    void followVerifier(VerifierRun &run) override {
        // The pid is announced before the stop is asked about. The other way round, a stop
        // arriving between the two would find no pid here, and the wait would begin without
        // noticing it.
        AuditStop::running(workerNumber, run.pid());
        if (AuditStop::requested())
            run.cancel(0);
        else
            run.wait();
        // Back to 0 once the run is over, so that a later stop does not take the old pid for a
        // running verifier.
        AuditStop::running(workerNumber, 0);
    }

private:
    PlausibilityLimits m_limits;
};

const char *kindName(std::optional<LogKind> kind) {
    switch (kind.value_or(LogKind::Unknown)) {
    case LogKind::Transactions:
        return "transactions";
    case LogKind::Events:
        return "events";
    case LogKind::Empty:
        return "empty";
    case LogKind::Unknown:
        break;
    }
    return "unknown";
}

// Strict changes one case only: a pass with problems gives 2 instead of 0.
int statusOf(const CheckVerdict &verdict, bool strict) {
    switch (verdict.kind) {
    case VerdictKind::Passed:
        return 0;
    case VerdictKind::PassedWithProblems:
        return strict ? 2 : 0;
    case VerdictKind::Failed:
    case VerdictKind::NotTrusted:
        return 2;
    case VerdictKind::Incomplete:
        return 1;
    case VerdictKind::NothingChecked:
        // Leaves the switch for the 3 below, so nothing checked never counts as a pass.
        break;
    }
    return 3;
}

// What a person reads first: why the key is not trusted, else the first failed row's reason, else the first
// problem the findings name.
std::string firstProblemOf(const CheckOutcome &outcome, const std::optional<KeyStanding> &standing,
                           const CheckVerdict &verdict) {
    // The standing as a whole takes its kind from some unit; the first unit of that same kind
    // explains it, and units of another kind are passed over.
    if (standing && standing->notTrusted())
        for (const UnitStanding &unit : standing->units)
            if (unit.kind == standing->kind)
                return unitStandingPhrase(unit).english();
    if (verdict.kind == VerdictKind::Failed || verdict.kind == VerdictKind::Incomplete ||
        verdict.kind == VerdictKind::NothingChecked) {
        // Row 0 is skipped, and the number shown is the table's own index. Without a filled row
        // that carries a flag, the caption has to explain the verdict.
        for (int row = 1; row < outcome.cells.rowCount(); ++row)
            if (outcome.isFilled(row) && outcome.flags.get(row) != 0)
                return "row " + std::to_string(row) + ": " + outcome.reasons.englishOf(row);
        return outcome.caption.text;
    }
    for (const Finding &finding : outcome.findings)
        if (finding.kind == Finding::Kind::Problem)
            return finding.english;
    return {};
}

std::string joined(const std::vector<std::string> &values) {
    std::string text;
    for (const std::string &value : values)
        text += (text.empty() ? "" : ",") + value;
    return text;
}

// A field as the CSV holds it: in double quotes when it holds the delimiter, a quote or a line end (libcsv writes
// the quoted form). A field a spreadsheet would take as a formula (a file named "=cmd|..." in the folder) gets a
// leading apostrophe there; the JSON keeps every name as it is.
std::string csvField(std::string value) {
    // Done before the quoting test, so the apostrophe ends up inside the quotes: =a;b becomes
    // "'=a;b".
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@'))
        value.insert(0, 1, '\'');
    // A blank or tab at either end also forces quotes, since CSV readers, libcsv among them, may
    // trim unquoted fields.
    if (value.find_first_of(";\"\r\n") == std::string::npos && value.find_first_of(" \t") != 0 &&
        (value.empty() || (value.back() != ' ' && value.back() != '\t')))
        return value;
    // Room for the worst case, every character a doubled quote plus the two outer ones. For a"b
    // that is 8 bytes, of which csv_write uses 6, and the resize cuts off the rest.
    std::string quoted(value.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), value.data(), value.size()));
    return quoted;
}

} // namespace

LogSummary summarizeLog(const std::string &path, const AuditSettings &settings) {
    LogSummary summary;
    summary.file = path;
    // Set before anything can throw: when loading or checking fails, the handler below adds only
    // the reason and the status.
    summary.verdict = "ERROR";
    summary.kind = "unknown";
    try {
        FileDigest digest;
        LineStore lines = loadLogFile(std::filesystem::absolute(path).string(), &digest);
        AuditView view(settings.limits);
        // The lambda bounds the folder's life: it is gone as soon as the outcome is returned, or
        // when processLoadedLog throws, and before the registers are consulted.
        CheckOutcome outcome = [&] {
            const PrivateFolder folder("sealreport");
            return processLoadedLog(lines, view, folder.path(), {path, digest});
        }();
        const std::optional<KeyStanding> standing = registerStanding(outcome, settings.registers);
        // Must come before checkVerdict, which judges the findings. Being appended last, it is
        // named as the first problem only when no earlier finding is one.
        if (standing)
            if (std::optional<Finding> finding = validityFinding(*standing))
                outcome.findings.push_back(std::move(*finding));
        // Stays empty without a standing, and also when the standing is neither trusted nor
        // distrusted; checkVerdict then gets no statement on the key.
        std::optional<KeyMatch> keyMatch;
        if (standing && standing->notTrusted())
            keyMatch = KeyMatch::Different;
        else if (standing && standing->trusted())
            keyMatch = KeyMatch::Same;
        const CheckVerdict verdict = checkVerdict(outcome.caption, outcome.findings, keyMatch);

        summary.kind = kindName(outcome.kind);
        for (const UnitRecord &record : unitRecords(outcome))
            if (std::find(summary.unitIds.begin(), summary.unitIds.end(), record.unit) == summary.unitIds.end())
                summary.unitIds.push_back(record.unit);
        if (outcome.key)
            summary.keyFingerprint = outcome.key->fingerprint;
        // Three states: unset when no register was given, "not-listed" when registers were given
        // but yielded no standing, else the standing's code.
        if (!settings.registers.empty())
            summary.keyStanding = standing ? standingCode(standing->kind) : "not-listed";
        // Only units of the deciding kind lend their labels, each label once: units labelled A, B
        // and B, C give "A,B,C".
        if (standing) {
            std::vector<std::string> labels;
            for (const UnitStanding &unit : standing->units)
                if (unit.kind == standing->kind)
                    for (const std::string &label : unit.labels)
                        if (std::find(labels.begin(), labels.end(), label) == labels.end())
                            labels.push_back(label);
            summary.keyLabel = joined(labels);
        }
        summary.verdict = verdict.word();
        summary.rowsPassed = outcome.passedRows();
        // Rows never filled count neither way: 10 filled rows with 8 passed give 2 failed.
        summary.rowsFailed = outcome.filledRows() - summary.rowsPassed;
        summary.problems = verdict.problems;
        summary.firstProblem = firstProblemOf(outcome, standing, verdict);
        summary.status = statusOf(verdict, settings.strict);
        // Comes after the verdict's own word so as to replace it: a stopped audit must not show a
        // pass.
        if (outcome.cancelled || AuditStop::requested())
            summary.verdict = "INCOMPLETE";
    } catch (const std::exception &error) {
        summary.firstProblem = error.what();
        summary.status = 1;
    }
    return summary;
}

std::string summaryCsvHeader() {
    return "file;kind;unit_ids;key_fingerprint;key_standing;key_label;verdict;rows_passed;rows_failed;problems;"
           "first_problem\n";
}

std::string summaryCsvLine(const LogSummary &s) {
    // The order must match the columns in summaryCsvHeader. The exit status is left out here and
    // appears only in the JSON.
    const std::vector<std::string> fields = {s.file,
                                             s.kind,
                                             joined(s.unitIds),
                                             s.keyFingerprint,
                                             s.keyStanding.value_or(""),
                                             s.keyLabel,
                                             s.verdict,
                                             std::to_string(s.rowsPassed),
                                             std::to_string(s.rowsFailed),
                                             std::to_string(s.problems),
                                             s.firstProblem};
    std::string line;
    // The separator is skipped while the line is still empty, which counts on the file name, the
    // first field, not being empty.
    for (const std::string &field : fields)
        line += (line.empty() ? "" : ";") + csvField(field);
    return line + "\n";
}

// A missing fingerprint, standing or first problem becomes null, where the CSV has an empty field;
// an empty key label stays an empty string.
nlohmann::json summaryJson(const LogSummary &s) {
    return {{"file", s.file},
            {"kind", s.kind},
            {"unitIds", s.unitIds},
            {"keyFingerprint", s.keyFingerprint.empty() ? nlohmann::json(nullptr) : nlohmann::json(s.keyFingerprint)},
            {"keyStanding", s.keyStanding ? nlohmann::json(*s.keyStanding) : nlohmann::json(nullptr)},
            {"keyLabel", s.keyLabel},
            {"verdict", s.verdict},
            {"rowsPassed", s.rowsPassed},
            {"rowsFailed", s.rowsFailed},
            {"problems", s.problems},
            {"firstProblem", s.firstProblem.empty() ? nlohmann::json(nullptr) : nlohmann::json(s.firstProblem)},
            {"status", s.status}};
}

/*
 * Takes one log through loading, the Process run with its verifier, the key registers and the
 * verdict, and boils the outcome down to one LogSummary. AuditView ties the run to the audit's
 * callbacks: it passes on the verifier's process id and turns a stop request into a cancel. The
 * summary starts out as an error and is filled step by step, so an exception leaves what was set
 * before it. The registers have to be asked before the verdict is read, because they work on the
 * outcome that holds it.
 */
#include "audit/LogSummary.h"

#include "files/LogFile.h"
#include "files/TemporaryExchangeFolder.h"
#include "launch/VerifierLaunch.h"
#include "present/VerdictText.h"
#include "process/ProcessRun.h"
#include "register/UnitRecords.h"
#include "verdict/CheckVerdict.h"

#include <algorithm>
#include <filesystem>

namespace logcheck {

namespace {

class AuditView : public ProcessView {
public:
    explicit AuditView(const AuditSettings &settings) : m_settings(settings) {}

    void followVerifier(VerifierRun &run) override {
        if (m_settings.verifierRunning)
            m_settings.verifierRunning(run.pid());
        // The id is announced before this question, so a stop that came earlier is seen here and
        // one that comes later finds the id already known.
        if (stopped())
            run.cancel(0);
        else
            run.wait();
        if (m_settings.verifierRunning)
            m_settings.verifierRunning(0);
    }

    bool stopped() const { return m_settings.stopRequested && m_settings.stopRequested(); }

private:
    // A reference, so the settings must outlive the view; in summarizeLog both last for the whole
    // call.
    const AuditSettings &m_settings;
};

// What a person reads first: why the key is not trusted, else the first failed row's reason, else the first
// problem the findings name.
std::string firstProblemOf(const CheckOutcome &outcome, const std::optional<KeyStanding> &standing,
                           const CheckVerdict &verdict) {
    // Only a unit with the standing that decided for the key can give the reason. If none matches,
    // the search goes on with the rows.
    if (standing && standing->notTrusted())
        for (const UnitStanding &unit : standing->units)
            if (unit.kind == standing->kind)
                return unitStandingPhrase(unit).english();
    if (verdict.kind == VerdictKind::Failed || verdict.kind == VerdictKind::Incomplete ||
        verdict.kind == VerdictKind::NothingChecked) {
        // Row 0 is the title row, so the search starts at 1. A row that was not filled is passed
        // over whatever its flag says.
        for (int row = 1; row < outcome.cells.rowCount(); ++row)
            if (outcome.isFilled(row) && outcome.flags.get(row) != 0)
                return "row " + std::to_string(row) + ": " + outcome.reasons.englishOf(row);
        // No filled row carries a flag, so the caption has to give the reason.
        return outcome.caption.text();
    }
    for (const Finding &finding : outcome.findings)
        if (finding.kind == Finding::Kind::Problem)
            return finding.english;
    return {};
}

// A comma goes in once the text holds something: "a" and "b" give "a,b". Empty values at the front
// therefore add no comma.
std::string joined(const std::vector<std::string> &values) {
    std::string text;
    for (const std::string &value : values)
        text += (text.empty() ? "" : ",") + value;
    return text;
}

} // namespace

LogSummary summarizeLog(const std::string &path, const AuditSettings &settings) {
    LogSummary summary;
    summary.file = path;
    summary.verdict = "ERROR";
    summary.kind = "unknown";
    try {
        FileDigest digest;
        LineStore lines = loadLogFile(std::filesystem::absolute(path).string(), &digest);
        AuditView view(settings);
        // The lambda limits the life of the exchange folder to the run: the folder object is
        // destroyed before the registers are asked.
        CheckOutcome outcome = [&] {
            const TemporaryExchangeFolder folder("sealreport");
            return processLoadedLog(lines, view, folder.exchange(), {path, digest},
                                    RunOptions{.limits = settings.limits, .keyEntry = std::nullopt});
        }();
        // The verdict follows what the registers say, and a problem joins the findings for records outside the
        // key's dates.
        const std::optional<KeyStanding> standing = standByKeyRegisters(outcome, settings.registers);
        const CheckVerdict &verdict = outcome.verdict;

        summary.kind = logKindCode(outcome.kind);
        // The search before each insert keeps the first-seen order without repeats: records of
        // units A, B, A give A, B.
        for (const UnitRecord &record : unitRecords(outcome))
            if (std::find(summary.unitIds.begin(), summary.unitIds.end(), record.unit) == summary.unitIds.end())
                summary.unitIds.push_back(record.unit);
        if (outcome.key)
            summary.keyFingerprint = outcome.key->fingerprint;
        // With registers given, a key without a standing becomes "not-listed"; without registers
        // the field stays none, so the two cases can be told apart.
        if (!settings.registers.empty())
            summary.keyStanding = standing ? standingCode(standing->kind) : "not-listed";
        if (standing) {
            std::vector<std::string> labels;
            for (const UnitStanding &unit : standing->units)
                if (unit.kind == standing->kind)
                    for (const std::string &label : unit.labels)
                        if (std::find(labels.begin(), labels.end(), label) == labels.end())
                            labels.push_back(label);
            summary.keyLabel = joined(labels);
        }
        summary.verdict = verdictWordText(verdict, Wording::English);
        summary.verdictKind = verdict.kind;
        summary.rowsPassed = outcome.counts.passed;
        summary.rowsFailed = outcome.counts.failed();
        summary.problems = verdict.problems;
        summary.firstProblem = firstProblemOf(outcome, standing, verdict);
        summary.status = verdictExitStatus(verdict, settings.strict);
        // Comes after the verdict is set because it overrides it. The view is asked too, since a
        // stop may arrive when the run has already ended uncancelled.
        if (outcome.cancelled || view.stopped()) {
            summary.verdict = "INCOMPLETE";
            summary.verdictKind = VerdictKind::Incomplete;
        }
    } catch (const std::exception &error) {
        summary.firstProblem = error.what();
        summary.status = 1;
    }
    return summary;
}

} // namespace logcheck

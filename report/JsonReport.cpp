#include "JsonReport.h"

#include "KeyDescription.h"

namespace {

const char *kindName(std::optional<LogKind> kind) {
    if (!kind)
        return "unknown";
    switch (*kind) {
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

} // namespace

nlohmann::json jsonReport(const std::string &fileName, const std::optional<FileDigest> &digest, const TableView &view,
                          const CheckVerdict &verdict) {
    using nlohmann::json;
    json report;
    report["format"] = "sealreport";
    report["version"] = 1;
    report["file"] = {{"name", fileName}, {"size", nullptr}, {"sha256", nullptr}};
    if (digest) {
        report["file"]["size"] = digest->size;
        report["file"]["sha256"] = digest->sha256;
    }
    report["kind"] = kindName(view.logKind());

    report["key"] = nullptr;
    if (view.keyLine()) {
        if (const std::optional<KeyDescription> key = describeKeyLine(*view.keyLine()))
            report["key"] = {{"kind", key->kind}, {"fingerprint", key->fingerprint}};
    }
    const ResultCaption &caption = view.caption().value();
    report["caption"] = {{"text", caption.text},
                         {"colour", caption.colour == CaptionColour::Green ? "green" : "red"},
                         {"incomplete", isIncompleteCaption(caption)}};
    // Added beside the fields of version 1, which keep their meaning.
    report["verdict"] = {{"word", verdict.word()}, {"problems", verdict.problems}};
    report["counts"] = {
        {"rows", view.filledRows()}, {"passed", view.passedRows()}, {"failed", view.filledRows() - view.passedRows()}};

    // Transaction rows carry their verdict text in the last column, "Yes" or "No(n)"; event rows have none.
    const CellTable &cells = view.cells();
    const bool verdictColumn = view.logKind() == LogKind::Transactions;
    json rows = json::array();
    for (int row = 1; row < cells.rowCount(); ++row) {
        if (!view.isFilled(row))
            continue;
        const bool passed = view.rowFlags().get(row) == 0;
        json entry = {{"row", row}, {"passed", passed}};
        if (verdictColumn)
            entry["verdict"] = std::string(cells.cell(cells.colCount() - 1, row));
        if (!passed)
            entry["reason"] = view.reasons().of(row);
        rows.push_back(std::move(entry));
    }
    report["rows"] = std::move(rows);

    json findings = json::array();
    for (const Finding &finding : view.findings())
        findings.push_back({{"kind", finding.kind == Finding::Kind::Problem ? "problem" : "note"},
                            {"text", finding.text},
                            {"rows", finding.rows}});
    report["findings"] = std::move(findings);
    return report;
}

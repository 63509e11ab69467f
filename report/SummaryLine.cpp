#include "SummaryLine.h"

#include <csv.h>

#include <vector>

using namespace logcheck;

namespace {

std::string joined(const std::vector<std::string> &values) {
    std::string text;
    for (const std::string &value : values)
        text += (text.empty() ? "" : ",") + value;
    return text;
}

// A field as the CSV holds it: in double quotes when it holds the delimiter, a quote or a line end, or begins or
// ends with a blank (libcsv writes the quoted form). A field a spreadsheet would take as a formula (a file named
// "=cmd|..." in the folder) gets a leading apostrophe there; the JSON keeps every name as it is.
std::string csvField(std::string value) {
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@'))
        value.insert(0, 1, '\'');
    const bool edgeBlank = !value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                                              value.back() == '\t');
    if (value.find_first_of(";\"\r\n") == std::string::npos && !edgeBlank)
        return value;
    std::string quoted(value.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), value.data(), value.size()));
    return quoted;
}

} // namespace

std::string summaryCsvHeader() {
    return "file;kind;unit_ids;key_fingerprint;key_standing;key_label;verdict;rows_passed;rows_failed;problems;"
           "first_problem\n";
}

std::string summaryCsvLine(const LogSummary &s) {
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
    for (const std::string &field : fields)
        line += (line.empty() ? "" : ";") + csvField(field);
    return line + "\n";
}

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

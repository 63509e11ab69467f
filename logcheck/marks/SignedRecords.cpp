#include "marks/SignedRecords.h"

#include "decode/RowReason.h"
#include "decode/TransactionLog.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace logcheck {

namespace {

// The comma-separated tokens as the verifier cuts a signed record line: a run of commas is one separator,
// commas at the start are skipped.
std::vector<std::string_view> commaTokens(std::string_view line, std::size_t wanted) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (tokens.size() < wanted) {
        pos = line.find_first_not_of(',', pos);
        if (pos == std::string_view::npos)
            break;
        const std::size_t end = line.find(',', pos);
        tokens.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos)
            break;
        pos = end;
    }
    return tokens;
}

// The data cut at every "/", or, with a limit, at the first limit - 1 of them, the last field holding the rest.
std::vector<std::string> slashFields(std::string_view data, std::size_t limit = SIZE_MAX) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = fields.size() + 1 >= limit ? std::string_view::npos : data.find('/', start);
        fields.emplace_back(
            data.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            return fields;
        start = slash + 1;
    }
}

// The line as the verifier reads it: up to its first NUL byte.
std::string_view beforeNul(std::string_view line) {
    return line.substr(0, line.find('\0'));
}

} // namespace

void SignedRecords::setTransactionLog(LineStore log, LineStore outLog) {
    m_kind = LogKind::Transactions;
    m_log = std::move(log);
    m_outLog = std::move(outLog);
    m_recordLine.clear();
    if (m_log.size() < 2)
        return;
    for (std::size_t line = 2; line < m_log.size(); ++line)
        if (verifierChecksRecord(m_log[1], m_log[line]))
            m_recordLine.push_back(static_cast<std::uint32_t>(line));
}

void SignedRecords::setEventLog(LineStore log) {
    m_kind = LogKind::Events;
    m_log = std::move(log);
    m_outLog = LineStore();
    m_recordLine.clear();
}

std::optional<RowRecord> SignedRecords::row(int row) const {
    if (!m_kind || row < 1)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(row);
    RowRecord record;
    if (*m_kind == LogKind::Events) {
        // Header, key line, the event lines, the signature line.
        if (m_log.size() < 3 || index + 1 >= m_log.size() - 1 || m_log[index + 1].empty())
            return std::nullopt;
        record.data = std::string(m_log[index + 1]);
        record.signature = eventSignature();
        // An event's text runs to the end of its line, "/" included.
        record.fields = slashFields(record.data, 4);
        return record;
    }
    if (index > m_outLog.size())
        return std::nullopt;
    record.resultLine = std::string(m_outLog[index - 1]);
    if (index > m_recordLine.size())
        return std::nullopt;
    const std::string signedLine =
        std::string(beforeNul(m_log[1])) + std::string(beforeNul(m_log[m_recordLine[index - 1]]));
    const std::vector<std::string_view> tokens = commaTokens(signedLine, 3);
    record.data = tokens.size() > 1 ? std::string(tokens[1]) : std::string();
    record.signature = tokens.size() > 2 ? std::string(tokens[2]) : std::string();
    record.sequence = verifierSequenceNumber(record.data);
    record.fields = slashFields(record.data);
    return record;
}

std::string SignedRecords::eventSignature() const {
    if (m_kind != LogKind::Events || m_log.size() < 3)
        return {};
    const std::vector<std::string_view> signature = commaTokens(m_log[m_log.size() - 1], 1);
    return signature.empty() ? std::string() : std::string(signature[0]);
}

std::string SignedRecords::resultLine(int row) const {
    if (m_kind != LogKind::Transactions || row < 1 || static_cast<std::size_t>(row) > m_outLog.size())
        return {};
    return std::string(m_outLog[static_cast<std::size_t>(row) - 1]);
}

bool SignedRecords::hasUnshownFields(int row) const {
    if (m_kind != LogKind::Transactions || row < 1 || static_cast<std::size_t>(row) > m_recordLine.size())
        return false;
    // Most records hold no more than nine fields: told by their slashes alone, without building the record.
    const std::string_view line = m_log[m_recordLine[static_cast<std::size_t>(row) - 1]];
    if (std::count(line.begin(), line.end(), '/') < static_cast<std::ptrdiff_t>(shownRecordFields))
        return false;
    const std::optional<RowRecord> record = this->row(row);
    return record && record->fields.size() > shownRecordFields;
}

} // namespace logcheck

#include "RowReason.h"

#include "sequence_token.h"
#include "verifier_exchange.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t sequenceCapacity = exchange::sequence_capacity;

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string hexCode(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "%s0x%04X", code < 0 ? "-" : "", static_cast<unsigned>(code < 0 ? -code : code));
    return text;
}

// The data the verifier repeated in a result line: everything before its status marker.
std::string_view repeatedData(std::string_view line) {
    const std::size_t marker = line.rfind(',');
    return marker == std::string_view::npos ? line : line.substr(0, marker);
}

} // namespace

void RowReasons::add(int row, const std::string &text) {
    const auto [known, isNew] = m_textIndex.try_emplace(text, static_cast<std::uint32_t>(m_texts.size()));
    if (isNew)
        m_texts.push_back(text);
    m_rows.push_back({row, known->second});
}

std::string RowReasons::of(int row) const {
    const std::size_t id = reasonId(row);
    if (id == 0)
        return m_everyRow;
    const std::string &own = m_texts[id - 1];
    return m_everyRow.empty() ? own : m_everyRow + " " + own;
}

std::size_t RowReasons::reasonId(int row) const {
    const auto entry = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                        [](const Entry &candidate, int wanted) { return candidate.row < wanted; });
    // 0 for a row with only the shared reason, or none.
    return entry == m_rows.end() || entry->row != row ? 0 : std::size_t{entry->text} + 1;
}

std::uint32_t verifierSequenceNumber(std::string_view data) {
    return exchange::sequence_number(data, exchange::transaction_sequence_token);
}

std::string transactionRowReason(std::uint8_t validity, const TransactionRowFacts &facts,
                                 const RowReasonContext &context) {
    switch (validity) {
    case 0:
        return {};
    case 1:
        return "The transaction code " + quoted(facts.line.substr(0, facts.line.find('/'))) +
               " is not one of the known ones (1 start, 2 status update, 3 commit).";
    case 2:
        return "The meter reading " + quoted(facts.reading) + " has no Wh unit.";
    case 3:
        return "The meter reading " + quoted(facts.reading) + " is no number of watt-hours.";
    case 4:
        return context.keyParseCode != 0
                   ? "The log's key does not parse (mbed TLS error " + hexCode(context.keyParseCode) + ")."
                   : std::string("The log's key does not parse.");
    case 5: {
        const std::string_view data = repeatedData(facts.line);
        if (data.empty())
            return "The line has no data or no signature field.";
        const std::uint32_t number = verifierSequenceNumber(data);
        if (number == 0 || number >= sequenceCapacity)
            return "The signature does not verify with the log's key, or the record has no usable sequence number "
                   "(1 to 799999).";
        return "The signature does not verify with the log's key.";
    }
    case 6:
        return "Record number " + std::to_string(facts.sequence) + " is missing.";
    case 7:
        return "Record number " + std::to_string(facts.recordedSequence) + " was carried by row " +
               std::to_string(facts.firstRowWithNumber) + " already: this is a copy.";
    case 8:
        return context.layoutReason.value_or(std::string());
    default:
        return "The row failed its check.";
    }
}

std::string eventSequenceReason(std::int32_t sequence, int row) {
    if (sequence < 0)
        return "The event has no number; at row " + std::to_string(row) + " it should be " + std::to_string(row) + ".";
    return "Event number " + std::to_string(sequence) + " stands at row " + std::to_string(row) + ".";
}

std::string rejectedSignatureReason(int verifierExitStatus) {
    return "The log's one signature was rejected (verifier status " + verifierStatusText(verifierExitStatus) + ").";
}

std::string verifierStatusText(int verifierExitStatus) {
    const std::string number = std::to_string(verifierExitStatus);
    switch (verifierExitStatus) {
    case exchange::exit_success:
        return number + ": the signature verifies";
    case exchange::exit_errors_counted:
        // One record: the only errors the verifier can count are its signature and a missing signature field.
        return number + ": the signature does not verify with the log's key";
    case exchange::exit_file_error:
        return number + ": the verifier could not read in.log or write out.log";
    case exchange::exit_usage_mode:
    case exchange::exit_usage_argument_count:
        return number + ": the verifier was started with a wrong command line";
    default:
        break;
    }
    // Any other status is the low byte of the mbed TLS code for a key that does not parse (1 when it has none).
    return number + ": the log's key does not parse";
}

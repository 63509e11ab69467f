#include "decode/RowReason.h"

#include "language/Language.h"
#include "sequence_token.h"
#include "verifier_exchange.h"

#include <algorithm>
#include <cstdio>

namespace logcheck {

namespace {

constexpr std::uint32_t sequenceCapacity = exchange::sequence_capacity;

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

void RowReasons::add(int row, const Phrase &text) {
    const auto [known, isNew] = m_textIndex.try_emplace(text.english(), static_cast<std::uint32_t>(m_texts.size()));
    if (isNew)
        m_texts.push_back(text);
    m_rows.push_back({row, known->second});
}

void RowReasons::addBefore(int row, const Phrase &text) {
    const auto entry = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                        [](const Entry &candidate, int wanted) { return candidate.row < wanted; });
    const Phrase both = entry != m_rows.end() && entry->row == row ? joined(text, m_texts[entry->text]) : text;
    const auto [known, isNew] = m_textIndex.try_emplace(both.english(), static_cast<std::uint32_t>(m_texts.size()));
    if (isNew)
        m_texts.push_back(both);
    if (entry != m_rows.end() && entry->row == row)
        entry->text = known->second;
    else
        m_rows.insert(entry, {row, known->second});
}

Phrase RowReasons::phraseOf(int row) const {
    const std::size_t id = reasonId(row);
    if (id == 0)
        return m_everyRow;
    return joined(m_everyRow, m_texts[id - 1]);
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

Phrase transactionRowReason(std::uint8_t validity, const TransactionRowFacts &facts, const RowReasonContext &context) {
    switch (validity) {
    case 0:
        return {};
    case 1:
        return phrase(N_("The transaction code \"%1\" is not one of the known ones (1 start, 2 status update, 3 "
                         "commit)."),
                      {std::string(facts.line.substr(0, facts.line.find('/')))});
    case 2:
        return phrase(N_("The meter reading \"%1\" has no Wh unit."), {std::string(facts.reading)});
    case 3:
        return phrase(N_("The meter reading \"%1\" is no number of watt-hours."), {std::string(facts.reading)});
    case 4:
        return context.keyParseCode != 0
                   ? phrase(N_("The log's key does not parse (mbed TLS error %1)."), {hexCode(context.keyParseCode)})
                   : phrase(N_("The log's key does not parse."), {});
    case 5: {
        const std::string_view data = repeatedData(facts.line);
        if (data.empty())
            return phrase(N_("The line has no data or no signature field."), {});
        const std::uint32_t number = verifierSequenceNumber(data);
        if (number == 0 || number >= sequenceCapacity)
            return phrase(N_("The signature does not verify with the log's key, or the record has no usable "
                             "sequence number (1 to 799999)."),
                          {});
        return phrase(N_("The signature does not verify with the log's key."), {});
    }
    case 6:
        // The verifier records a number only for a record whose signature verified: a record that did not verify
        // leaves its number missing although the grid shows it, which the reason says.
        if (facts.unverifiedRow != 0)
            return phrase(N_("Record %1 (row %2) did not verify, so its number counts as missing."),
                          {std::to_string(facts.sequence), std::to_string(facts.unverifiedRow)});
        return phrase(N_("Record number %1 is missing."), {std::to_string(facts.sequence)});
    case 7:
        return phrase(N_("Record number %1 was carried by row %2 already: this is a copy."),
                      {std::to_string(facts.recordedSequence), std::to_string(facts.firstRowWithNumber)});
    case 8:
        return context.layoutReason.value_or(Phrase());
    default:
        return phrase(N_("The row failed its check."), {});
    }
}

Phrase eventSequenceReason(std::int32_t sequence, int row) {
    if (sequence < 0)
        return phrase(N_("The event has no number; at row %1 it should be %1."), {std::to_string(row)});
    return phrase(N_("Event number %1 stands at row %2."), {std::to_string(sequence), std::to_string(row)});
}

Phrase rejectedSignatureReason(int verifierExitStatus) {
    return phrase(N_("The log's one signature was rejected (verifier status %1)."),
                  {verifierStatusText(verifierExitStatus)});
}

Phrase verifierStatusText(int verifierExitStatus) {
    const std::string number = std::to_string(verifierExitStatus);
    switch (verifierExitStatus) {
    case exchange::exit_success:
        return phrase(N_("%1: the signature verifies"), {number});
    case exchange::exit_errors_counted:
        // One record: the only errors the verifier can count are its signature and a missing signature field.
        return phrase(N_("%1: the signature does not verify with the log's key"), {number});
    case exchange::exit_file_error:
        return phrase(N_("%1: the verifier could not read in.log or write out.log"), {number});
    case exchange::exit_usage_mode:
    case exchange::exit_usage_argument_count:
        return phrase(N_("%1: the verifier was started with a wrong command line"), {number});
    default:
        break;
    }
    // Any other status is the low byte of the mbed TLS code for a key that does not parse (1 when it has none).
    return phrase(N_("%1: the log's key does not parse"), {number});
}

} // namespace logcheck

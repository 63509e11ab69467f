/*
 * Builds the sentence that says why a row failed, and stores such sentences compactly for a whole
 * run. transactionRowReason() and its neighbours turn a verdict code and the facts found into a
 * phrase; RowReasons then ties phrases to rows. The store keeps rows sorted and gives each
 * distinct English text an index, with the bytes in shared blocks and a hash table of indexes to
 * find a text again. Looking up a row goes the other way, from row to index to bytes, with the
 * reason shared by every failed row put in front.
 */
#include "decode/RowReason.h"

#include "language/Language.h"
#include "sequence_token.h"
#include "verifier_exchange.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace logcheck {

namespace {

std::string hexCode(int code) {
    char text[16];
    // The sign is printed apart because %X takes an unsigned value and would show a negative code
    // in two's complement: -15616 becomes "-0x3D00". Four digits are the least shown, so 80
    // becomes "0x0050".
    std::snprintf(text, sizeof text, "%s0x%04X", code < 0 ? "-" : "", static_cast<unsigned>(code < 0 ? -code : code));
    return text;
}

// The data the verifier repeated in a result line: everything before its status marker.
std::string_view repeatedData(std::string_view line) {
    // The last comma is the one that counts, since the repeated data may hold commas itself:
    // "a,b,5" gives "a,b". A line with no comma is taken as data whole.
    const std::size_t marker = line.rfind(',');
    return marker == std::string_view::npos ? line : line.substr(0, marker);
}

} // namespace

namespace {

// Texts share blocks of this size; a longer text has a block of its own.
constexpr std::size_t textBlockBytes = std::size_t{1} << 20;

} // namespace

std::string_view RowReasons::bytesAt(TextPlace place) const {
    // An empty text has the default place, block 0, which may not exist yet, so it must return
    // before m_blocks is touched.
    if (place.size == 0)
        return {};
    return std::string_view(m_blocks[place.block]).substr(place.offset, place.size);
}

RowReasons::TextPlace RowReasons::keep(std::string_view bytes) {
    if (bytes.empty())
        return {};
    // Only the last block is ever filled. A text that does not fit in its remaining capacity opens
    // a new one, and what was left in the old block stays unused.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < bytes.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(textBlockBytes, bytes.size()));
    }
    std::string &block = m_blocks.back();
    const TextPlace place{static_cast<std::uint32_t>(m_blocks.size() - 1), static_cast<std::uint32_t>(block.size()),
                          static_cast<std::uint32_t>(bytes.size())};
    // Fits the capacity reserved above, so the block's buffer does not move. The place is taken
    // before the append because its offset is the block's size until then.
    block.append(bytes);
    return place;
}

Phrase RowReasons::text(std::uint32_t index) const {
    const std::string english(bytesAt(m_english[index]));
    // m_local has entries only for texts whose local form differs from the English, so a missing
    // entry means that the English serves for both. The binary search relies on indexOf()
    // appending entries with growing indexes.
    const auto local = std::lower_bound(m_local.begin(), m_local.end(), index,
                                        [](const auto &entry, std::uint32_t wanted) { return entry.first < wanted; });
    if (local == m_local.end() || local->first != index)
        return Phrase(english);
    return Phrase(english, std::string(bytesAt(local->second)));
}

void RowReasons::growIndex() {
    // The size starts at 64 and doubles, so it stays a power of two and the mask below can stand
    // in for a modulo.
    std::vector<std::uint32_t> slots(std::max<std::size_t>(64, m_slots.size() * 2), 0);
    const std::size_t mask = slots.size() - 1;
    // A slot depends on the table's size, so every text is placed anew. No comparison is needed:
    // the texts in m_english are already distinct, and the first free slot will do.
    for (std::uint32_t index = 0; index < m_english.size(); ++index) {
        std::size_t slot = std::hash<std::string_view>{}(bytesAt(m_english[index])) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = index + 1;
    }
    m_slots.swap(slots);
}

std::uint32_t RowReasons::indexOf(const Phrase &text) {
    // Grows before the table would be more than half full: 64 slots take 32 texts, and the 33rd
    // makes it 128. The free slots this leaves are what ends the probe loop below. Growing must
    // come before the mask and slot are computed, as both depend on the size.
    if ((m_english.size() + 1) * 2 > m_slots.size())
        growIndex();
    const std::string_view english = text.english();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(english) & mask;
    // Texts are told apart by their English form alone. If the same English comes again with
    // another local text, the local text kept first stays.
    for (; m_slots[slot] != 0; slot = (slot + 1) & mask)
        if (bytesAt(m_english[m_slots[slot] - 1]) == english)
            return m_slots[slot] - 1;
    const auto index = static_cast<std::uint32_t>(m_english.size());
    m_english.push_back(keep(english));
    if (text.local() != text.english())
        m_local.emplace_back(index, keep(text.local()));
    // Stored as index + 1, because 0 marks a free slot.
    m_slots[slot] = index + 1;
    return index;
}

void RowReasons::add(int row, const Phrase &text) {
    m_rows.push_back({row, indexOf(text)});
}

void RowReasons::addBefore(int row, const Phrase &text) {
    // The lower bound is both the place where the row's own entry would be and the place where a
    // new one keeps m_rows sorted, which the lookup in reasonId() needs.
    const auto entry = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                        [](const Entry &candidate, int wanted) { return candidate.row < wanted; });
    const bool hasOwn = entry != m_rows.end() && entry->row == row;
    // The joined text gets an index of its own instead of changing the old one, which other rows
    // may share. The old text stays in the pool even if no row uses it any more, so reasonIds() is
    // an upper bound and not the number of reasons in use.
    const std::uint32_t index = indexOf(hasOwn ? joined(text, this->text(entry->text)) : text);
    if (hasOwn)
        entry->text = index;
    else
        m_rows.insert(entry, {row, index});
}

Phrase RowReasons::phraseOf(int row) const {
    const std::size_t id = reasonId(row);
    if (id == 0)
        return m_everyRow;
    // reasonId() is one more than the text's index, as 0 is taken by rows with no reason of their
    // own.
    return joined(m_everyRow, text(static_cast<std::uint32_t>(id - 1)));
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
        // Quotes the line up to its first "/", or the whole line when it has none.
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
        // Nothing before the status marker, as in ",5" or an empty line, leaves no signed data to
        // blame, so this is told apart before the sequence number is looked at.
        if (data.empty())
            return phrase(N_("The line has no data or no signature field."), {});
        if (facts.numberUnusable)
            return phrase(N_("The signature does not verify with the log's key, or the record has no usable "
                             "sequence number (%1 to %2)."),
                          {std::to_string(facts.trackedLowest), std::to_string(facts.trackedHighest)});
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
        // Verdict 8 takes its sentence from the run's context, so each such row gives the same
        // reason; without one the phrase is empty.
        return context.layoutReason.value_or(Phrase());
    default:
        return phrase(N_("The row failed its check."), {});
    }
}

Phrase eventSequenceReason(std::int32_t sequence, int row) {
    // A negative number stands for none. The one argument fills both places: row 7 gives "at row 7
    // it should be 7".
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
        // Leaves for the general answer below, so a status without a case above is read as a key
        // that does not parse.
        break;
    }
    // Any other status is the low byte of the mbed TLS code for a key that does not parse (1 when it has none).
    return phrase(N_("%1: the log's key does not parse"), {number});
}

} // namespace logcheck

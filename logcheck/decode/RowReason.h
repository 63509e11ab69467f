#pragma once

#include "decode/TransactionRow.h"
#include "language/Phrase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace logcheck {

// Why a row failed, in one plain sentence built from what its check found: the verdict codes say which
// check, these say what it found. A row that passed has no reason. Each reason is a phrase: English for the JSON,
// the person's language where a person reads it.

// The reasons of a run's failed rows: a row's own, or failing that the one every failed row shares (a
// rejected signature over the whole log, a refused layout).
class RowReasons {
public:
    // Rows are added in increasing order. Many rows share one text (every row under a key that does not
    // parse, say), so each text is kept once.
    void add(int row, const Phrase &text);
    // A reason for a row at any place, said before the row's own reason if it has one.
    void addBefore(int row, const Phrase &text);
    void setForEveryFailedRow(Phrase text) { m_everyRow = std::move(text); }
    // The reason of a failed row, the shared one first, in the person's language; empty for a row with none.
    std::string of(int row) const { return phraseOf(row).local(); }
    // The same in English, as files and scripts read it.
    std::string englishOf(int row) const { return phraseOf(row).english(); }
    // A number for the row's reason, the same for rows whose reasons are the same text and below reasonIds():
    // a report counts the rows of each reason without building a text per row.
    std::size_t reasonId(int row) const;
    std::size_t reasonIds() const { return m_english.size() + 1; }
    // Whether one reason fails every row: nothing the rows show is covered by the log's signature.
    bool failsEveryRow() const { return !m_everyRow.empty(); }

private:
    struct Entry {
        int row;
        std::uint32_t text; // index into m_english and m_local
    };
    // A text's bytes in the pool: a block and a place in it.
    struct TextPlace {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    Phrase phraseOf(int row) const;
    Phrase text(std::uint32_t index) const;
    std::string_view bytesAt(TextPlace place) const;
    TextPlace keep(std::string_view bytes);
    // The index of the text, kept now if it is new.
    std::uint32_t indexOf(const Phrase &text);
    void growIndex();

    std::vector<Entry> m_rows;
    // Every row of a large log may fail for a reason of its own, so the texts are kept once each in shared
    // blocks, found again by an open-addressing table of their English form: some 80 bytes a text beside its
    // bytes in a hash map of strings, none here.
    std::vector<std::string> m_blocks;
    std::vector<TextPlace> m_english;
    // The person's text where it is not the English (none in English), by text index, in increasing order.
    std::vector<std::pair<std::uint32_t, TextPlace>> m_local;
    std::vector<std::uint32_t> m_slots; // a text's index + 1, 0 for a free slot
    Phrase m_everyRow;
};

struct TransactionRowFacts {
    std::string_view line;          // the prepared result line
    std::int32_t type;              // field 1 as a number, -1 when it is none
    std::string_view reading;       // field 7, trimmed
    std::int32_t sequence;          // field 8 as shown
    std::uint32_t recordedSequence; // the number the verifier read and recorded, 0 when none
    int firstRowWithNumber;         // for a copy: the row that carried its number first
    int unverifiedRow = 0;          // for a missing number: a row that shows it but did not verify, 0 for none
    bool numberUnusable = false;    // for a record the verifier refused: its number is none, 0 or not tracked
    std::uint32_t trackedLowest = 1; // the numbers the verifier tracks
    std::uint32_t trackedHighest = exchange::sequence_capacity - 1;
};

Phrase transactionRowReason(std::uint8_t validity, const TransactionRowFacts &facts, const RowReasonContext &context);

// An event row whose number is not its row's.
Phrase eventSequenceReason(std::int32_t sequence, int row);
// Every row of an event log whose one signature the verifier rejected.
Phrase rejectedSignatureReason(int verifierExitStatus);
// The verifier's exit status for a log checked as one signed record, its number and what it means:
// "154: the signature does not verify with the log's key".
Phrase verifierStatusText(int verifierExitStatus);

// The number the verifier reads as a record's sequence number from its data: the 8th "/"-token, read as an
// unsigned 32-bit decimal the way the verifier reads it (0 when missing).
std::uint32_t verifierSequenceNumber(std::string_view data);

} // namespace logcheck

#include "decode/TransactionRow.h"

#include "decode/CellFormat.h"
#include "decode/FieldNumber.h"
#include "decode/LineFields.h"
#include "decode/RowReason.h"
#include "verifier_exchange.h"

#include <limits>

namespace logcheck {

namespace {

enum Validity : std::uint8_t {
    BadTypeCode = 1,
    BadMeterUnit = 2,
    InvalidReading = 3,
    PubkeyError = 4,
    NotVerified = 5,
    MissingSequence = 6,
    ReplayedRecord = 7,
    LayoutRejected = 8,
};

// Energy of a status or commit row against the start reading, in watt-hours.
RowEnergy energySinceStart(std::int64_t reading, std::int64_t startReading) {
    if (energyLeavesInt64(reading, startReading))
        return {static_cast<double>(reading) - static_cast<double>(startReading),
                static_cast<std::uint64_t>(reading) - static_cast<std::uint64_t>(startReading)};
    return {static_cast<double>(reading - startReading), reading - startReading};
}

} // namespace

bool energyLeavesInt64(std::int64_t reading, std::int64_t startReading) {
    return startReading < 0 && reading > std::numeric_limits<std::int64_t>::max() + startReading;
}

std::string_view transactionTypeText(std::int32_t typeCode) {
    switch (typeCode) {
    case 1:
        return "Start transaction";
    case 2:
        return "Status update";
    case 3:
        return "Commit transaction";
    default:
        return "Invalid transaction code";
    }
}

const TransactionRow &TransactionRowDecoder::decode(int gridRow, std::string_view resultLine) {
    TransactionRow &row = m_row;
    row.cells.clear();
    row.validity = 0;
    row.facts = {};
    row.reason = {};
    row.cells.add(decimalText(gridRow).view());

    // The grid shows the line trimmed and with its letters raised, and judges it in that form.
    prepareShownLine(resultLine, m_prepared);
    row.empty = m_prepared.empty();
    if (row.empty)
        return row;
    const std::string_view line = m_prepared;
    const auto fields = slashFields<9>(line);

    const std::int32_t type = fieldInt32Or(fields[0], -1);
    row.facts.type = type;
    if (type < 1 || type > 3)
        row.validity = BadTypeCode;
    row.cells.add(transactionTypeText(type));

    for (std::size_t k = 1; k <= 5; ++k)
        row.cells.add(fields[k]);

    // The reading carries its unit: "WH" in any letter case, straight after the digits. Whatever the
    // last two characters are, they are dropped before the number is read, so "1000" reads as 10 Wh.
    const std::string_view reading = trimControlBytes(upToComma(fields[6]));
    if (reading.size() < 2 || reading.find("WH") != reading.size() - 2)
        row.validity = BadMeterUnit;
    const std::int64_t wattHours = fieldInt64Or(reading.substr(0, reading.size() < 2 ? 0 : reading.size() - 2), -1);
    row.facts.readingWh = wattHours;
    if (wattHours < 0) {
        // An unreadable reading leaves the start reading as it was.
        row.validity = InvalidReading;
        row.cells.add("Invalid");
    } else {
        RowEnergy energy{static_cast<double>(wattHours), wattHours};
        if (type == 1) {
            m_startReading = wattHours;
            energy = {0, std::int64_t{0}};
        } else if (type == 2 || type == 3) {
            energy = energySinceStart(wattHours, m_startReading);
        }
        row.facts.energy = energy;
        row.cells.add(kilowattHoursText(energy.wattHours).view());
    }

    // The error code ends where the verifier's status marker begins: "17, PUBKEY ERROR" reads 17.
    const std::int32_t sequence = fieldInt32Or(fields[7], 0);
    row.facts.sequence = sequence;
    row.cells.add(unsignedText(sequence).view());
    row.facts.errorCode = fieldInt32Or(upToComma(fields[8]), 0);
    row.cells.add(unsignedText(row.facts.errorCode).view());

    if (line.find(exchange::ok_marker) == std::string_view::npos)
        row.validity = NotVerified;
    if (line.find(exchange::pubkey_error_marker) != std::string_view::npos)
        row.validity = PubkeyError;
    if (line.find(exchange::missing_sequence_marker) != std::string_view::npos)
        row.validity = MissingSequence;

    row.facts.missingLine = row.validity == MissingSequence;
    row.facts.signatureVerified = row.validity != NotVerified && row.validity != PubkeyError && !row.facts.missingLine;
    if (row.validity == NotVerified) {
        const std::uint32_t number = verifierSequenceNumber(resultLine.substr(0, resultLine.rfind(',')));
        row.facts.numberUnusable = number == 0 || (m_window.placed && !m_window.holds(number));
    }

    // A charger never writes one number twice: the second record under a number is a copy, however
    // well its signature verifies. Only records whose signature verified claim a number, and the number is
    // the one the verifier recorded, read from the data as it wrote it: cells that read two different
    // numbers alike (both shown as 0) never make a copy, nor does a number the verifier could not use.
    int firstRow = 0;
    std::uint32_t recorded = 0;
    if (row.facts.signatureVerified) {
        constexpr std::string_view okMarker = exchange::ok_marker;
        const std::string_view data =
            resultLine.ends_with(okMarker) ? resultLine.substr(0, resultLine.size() - okMarker.size()) : resultLine;
        recorded = verifierSequenceNumber(data);
        if (recorded != 0 && !m_window.placed)
            m_window.place(recorded);
        if (m_window.holds(recorded)) {
            row.facts.recordedSequence = recorded;
            const auto [claim, claimed] = m_signedSequences.try_emplace(recorded, gridRow);
            if (!claimed && row.validity == 0) {
                row.validity = ReplayedRecord;
                firstRow = claim->second;
            }
        }
    }
    if (m_context.layoutReason && row.validity == 0)
        row.validity = LayoutRejected;
    // The number a record shows although it did not verify, for the missing-number line the verifier adds for it.
    if (row.validity == NotVerified && sequence > 0)
        m_unverifiedSequences.try_emplace(sequence, gridRow);
    int unverifiedRow = 0;
    if (row.validity == MissingSequence)
        if (const auto shown = m_unverifiedSequences.find(sequence); shown != m_unverifiedSequences.end())
            unverifiedRow = shown->second;
    row.reason = transactionRowReason(row.validity,
                                      {line, type, reading, sequence, recorded, firstRow, unverifiedRow,
                                       row.facts.numberUnusable, m_window.lowest(), m_window.highest()},
                                      m_context);

    row.cells.add(validityText(row.validity).view());
    return row;
}

} // namespace logcheck

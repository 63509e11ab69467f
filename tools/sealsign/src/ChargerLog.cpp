/*
 * Builds complete charger log files as strings, with the faults a test asks for. Field edits come
 * first, then signing, then damage and forgeries, which work on text already signed. The
 * transactionLog that takes plain texts edits and signs them, then hands them to the one that
 * takes signed records, which assembles the file; eventLog does all of this itself around a single
 * signature. Both assemble through a LogText, which adds the line ends, and ask a DamagePlan which
 * entries to skip or change.
 */
#include "sealsign/ChargerLog.h"

#include <algorithm>
#include <stdexcept>

namespace sealsign {

namespace {

// Indices count from 0, so a log of 3 entries takes 0 to 2 and an empty log takes none. The text
// in what is the verb of the message: "flip" with index 3 gives "cannot flip entry 3 of a log with
// 3 entries".
void checkIndex(std::size_t index, std::size_t count, const char *what) {
    if (index >= count) {
        throw std::out_of_range("sealsign: cannot " + std::string(what) + " entry " + std::to_string(index) +
                                " of a log with " + std::to_string(count) + " entries");
    }
}

// Which records a damage description touches, checked against the number of records once.
class DamagePlan {
public:
    // Every index is checked here, so dropped and flipped read the marks unchecked and need an
    // index below count. A repeated index just sets the same mark again.
    DamagePlan(const LogDamage &damage, std::size_t count) : m_flip(count, false), m_drop(count, false) {
        mark(damage.flip, m_flip, "flip");
        mark(damage.drop, m_drop, "drop");
    }

    bool dropped(std::size_t index) const { return m_drop[index]; }
    bool flipped(std::size_t index) const { return m_flip[index]; }

private:
    static void mark(const std::vector<std::size_t> &indices, std::vector<bool> &marks, const char *what) {
        for (std::size_t index : indices) {
            checkIndex(index, marks.size(), what);
            marks[index] = true;
        }
    }

    std::vector<bool> m_flip;
    std::vector<bool> m_drop;
};

// Collects the file's lines, each followed by the chosen line end; the last one loses it if asked.
class LogText {
public:
    LogText(const LogOptions &options, std::size_t expectedBytes)
        : m_lineEnd(lineEndText(options.lineEnd)), m_finalLineEnd(options.finalLineEnd) {
        m_text.reserve(expectedBytes);
    }

    // Appends the pieces as one line.
    template <typename... Pieces> void line(const Pieces &...pieces) {
        (m_text.append(pieces), ...);
        m_text.append(m_lineEnd);
    }

    // Appends to the last line, before its line end.
    void tailLastLine(std::string_view tail) { m_text.insert(m_text.size() - m_lineEnd.size(), tail); }

    // Gives the collected text away, so it can only be called on an expiring object, as the last
    // use of it.
    std::string finish() && {
        if (!m_finalLineEnd) {
            // Takes off the whole line end, two bytes for CRLF. At least one line must have been
            // written, which holds because both builders start with the header.
            m_text.resize(m_text.size() - m_lineEnd.size());
        }
        return std::move(m_text);
    }

private:
    std::string_view m_lineEnd;
    bool m_finalLineEnd;
    std::string m_text;
};

// The forgery's tail on the last line written so far, then its unsigned lines.
void finishWithForgery(LogText &text, const LogForgery &forgery) {
    // The tail has to go on before the unsigned lines are written, or it would land on the last of
    // those instead of the log's own last line.
    text.tailLastLine(forgery.lastLineTail);
    for (const std::string &line : forgery.appendedLines) {
        text.line(line);
    }
}

// The result points into options or usual and must not outlive them. A header set to an empty text
// still counts as set and gives an empty first line.
std::string_view headerOf(const LogOptions &options, std::string_view usual) {
    return options.header ? std::string_view(*options.header) : usual;
}

// The key line: the forgery's prefix, then the key (after the wrong key and a PEM footer, if asked), then the
// comma.
std::string keyLineText(const TestKey &key, const LogOptions &options) {
    // The returned text ends with the key itself; callers add the comma as a piece of their own.
    // The first transactionLog relies on this when it cuts the key off the end again.
    std::string line = options.forgery.keyLinePrefix;
    if (options.forgery.footerKey) {
        if (!options.damage.wrongKey)
            throw std::invalid_argument("sealsign: a footer key needs the wrong key to put before the footer");
        line += TestKey::load(*options.damage.wrongKey).publicKeyBase64() + "-----END PUBLIC KEY-----";
    }
    return line + options.keyText.value_or(key.publicKeyBase64());
}

// The event lines as written, with the forgery's merged events and moved line breaks.
std::vector<std::string> brokenEventLines(std::vector<std::string> lines, const LogForgery &forgery) {
    // Marks the lines that will be written. Moves run before merges, and both keep the order of
    // the bytes, so the lines joined together still give the text that was signed.
    std::vector<bool> present(lines.size(), true);
    for (const LogForgery::MovedBreak &move : forgery.moveBreak) {
        // The bytes go to the following line, so the last event cannot be moved from.
        checkIndex(move.index + 1, lines.size(), "move the line break after");
        std::string &from = lines[move.index];
        // Events "abcde" and "fg" with 2 bytes moved become "abc" and "defg". A count longer than
        // the event moves all of it and leaves an empty line.
        const std::size_t bytes = std::min(move.bytes, from.size());
        lines[move.index + 1].insert(0, from.substr(from.size() - bytes));
        from.resize(from.size() - bytes);
    }
    for (const LogForgery::Merge &merge : forgery.merge) {
        checkIndex(merge.index, lines.size(), "merge");
        std::size_t before = merge.index;
        while (before > 0 && !present[before - 1])
            --before;
        if (before == 0)
            throw std::out_of_range("sealsign: no line before event " + std::to_string(merge.index) +
                                    " to merge it into");
        lines[before - 1] += lines[merge.index];
        lines[merge.index].clear();
        present[merge.index] = merge.leaveEmptyLine;
    }
    std::vector<std::string> written;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (present[i])
            written.push_back(std::move(lines[i]));
    return written;
}

void checkWrongKey(const TestKey &key, const LogDamage &damage) {
    // There is one fixed key per kind, so equal kinds mean equal keys, and the signatures would
    // match the key line after all.
    if (damage.wrongKey && *damage.wrongKey == key.kind()) {
        throw std::invalid_argument("sealsign: the wrong key must differ from the log's key " +
                                    keyKindName(key.kind()));
    }
}

} // namespace

std::vector<SignedRecord> signRecords(const TestKey &signer, const std::vector<std::string> &records,
                                      bool upperCaseHex) {
    std::vector<SignedRecord> signedRecords;
    signedRecords.reserve(records.size());
    for (const std::string &data : records) {
        signedRecords.push_back({data, signer.signHex(data, upperCaseHex)});
    }
    return signedRecords;
}

namespace {

// The records (events) with the options' field edits made, before anything is signed.
std::vector<std::string> edited(const std::vector<std::string> &entries, const LogOptions &options) {
    std::vector<std::string> result = entries;
    // Each edit works on the result of the ones before, so of two edits to the same field the
    // later one stays.
    for (const FieldEdit &edit : options.edits) {
        checkIndex(edit.index, result.size(), "edit");
        result[edit.index] = withField(result[edit.index], edit.field, edit.text);
    }
    return result;
}

} // namespace

std::string transactionLog(const TestKey &key, const std::vector<std::string> &givenRecords,
                           const LogOptions &options) {
    const std::vector<std::string> records = edited(givenRecords, options);
    checkWrongKey(key, options.damage);
    // Find faulty damage before the slow part, not after it.
    (void)DamagePlan(options.damage, records.size());
    // A trial run for the exception alone: a record without a letter or digit fails here, even if
    // it is also dropped. The real flip happens during assembly.
    for (std::size_t index : options.damage.flip) {
        (void)flipOneByte(records[index]);
    }
    std::vector<SignedRecord> signedRecords;
    if (options.damage.wrongKey) {
        signedRecords = signRecords(TestKey::load(*options.damage.wrongKey), records, options.upperCaseHex);
    } else {
        signedRecords = signRecords(key, records, options.upperCaseHex);
    }
    LogOptions assembly = options;
    if (options.forgery.footerKey) {
        // The footer key line is written here; the records are signed already.
        assembly.forgery.keyLinePrefix = keyLineText(key, options);
        // Cuts the log's key off the end, so that "WRONG-----END PUBLIC KEY-----KEY" leaves all
        // but "KEY" as the prefix. The assembly then appends the key again.
        assembly.forgery.keyLinePrefix.resize(assembly.forgery.keyLinePrefix.size() -
                                              options.keyText.value_or(key.publicKeyBase64()).size());
        // Left set, it would make keyLineText ask for the wrong key, which is cleared below.
        assembly.forgery.footerKey = false;
    }
    // The records carry the wrong key's signatures by now, and the overload called next throws if
    // a wrong key is still set.
    assembly.damage.wrongKey.reset();
    return transactionLog(key, signedRecords, assembly);
}

// Field edits in options are not applied here, since the signatures already cover the data as
// given.
std::string transactionLog(const TestKey &key, const std::vector<SignedRecord> &signedRecords,
                           const LogOptions &options) {
    if (options.damage.wrongKey) {
        throw std::invalid_argument("sealsign: records signed beforehand take no wrong key; sign them with it");
    }
    const DamagePlan plan(options.damage, signedRecords.size());
    const std::string keyBase64 = key.publicKeyBase64();
    std::size_t expectedBytes = 256 + keyBase64.size();
    for (const SignedRecord &record : signedRecords) {
        // The 3 allows for the comma and a line end of up to two bytes. The sum is only a
        // reservation; keys on every record make the text outgrow it.
        expectedBytes += record.data.size() + record.signatureHex.size() + 3;
    }

    const LogForgery &forgery = options.forgery;
    for (std::size_t index : forgery.copy) {
        checkIndex(index, signedRecords.size(), "copy");
    }
    if (forgery.recordOnKeyLine && signedRecords.empty()) {
        throw std::out_of_range("sealsign: no record to put on the key line");
    }

    LogText text(options, expectedBytes);
    text.line(headerOf(options, kTransactionLogHeader));
    // A key on every record takes precedence over a record on the key line. The key line prefix
    // and options.keyText take effect only in the last branch, the one that uses keyLineText.
    if (forgery.keyOnEveryRecord) {
        text.line(std::string_view());
    } else if (forgery.recordOnKeyLine) {
        // Record 0 stands here as signed, even when the damage flips or drops it in the record
        // lines below.
        text.line(keyBase64, std::string_view(","), signedRecords.front().data, std::string_view(","),
                  signedRecords.front().signatureHex, std::string_view(","));
    } else {
        text.line(keyLineText(key, options), std::string_view(","));
    }
    // With the key on every record, each record line starts with it.
    const std::string recordKey = forgery.keyOnEveryRecord ? keyBase64 + "," : std::string();
    for (std::size_t i = 0; i < signedRecords.size(); ++i) {
        // Tested before the flip, so that an index in both lists is dropped.
        if (plan.dropped(i)) {
            continue;
        }
        const SignedRecord &record = signedRecords[i];
        if (plan.flipped(i)) {
            // The signature is still that of the unflipped data: a record ending in "/0" is
            // written ending in "/1" and no longer matches it.
            text.line(recordKey, flipOneByte(record.data), std::string_view(","), record.signatureHex);
        } else {
            text.line(recordKey, record.data, std::string_view(","), record.signatureHex);
        }
    }
    // Copies repeat the signed record, so a record dropped or flipped above still appears here
    // intact.
    for (std::size_t index : forgery.copy) {
        const SignedRecord &record = signedRecords[index];
        text.line(recordKey, record.data, std::string_view(","), record.signatureHex);
    }
    finishWithForgery(text, forgery);
    return std::move(text).finish();
}

std::string eventLog(const TestKey &key, const std::vector<std::string> &givenEvents, const LogOptions &options) {
    const std::vector<std::string> events = edited(givenEvents, options);
    checkWrongKey(key, options.damage);
    const DamagePlan plan(options.damage, events.size());
    const LogForgery &forgery = options.forgery;
    if (forgery.keyOnEveryRecord || !forgery.copy.empty()) {
        throw std::invalid_argument("sealsign: an event log has one record: no key on every record, no copies");
    }

    // The charger signs the events exactly as they stand in the file, joined with nothing between them.
    std::string signedData;
    std::size_t eventBytes = 0;
    for (const std::string &event : events) {
        eventBytes += event.size();
    }
    signedData.reserve(eventBytes);
    for (const std::string &event : events) {
        signedData += event;
    }
    const std::string signatureHex =
        options.damage.wrongKey ? TestKey::load(*options.damage.wrongKey).signHex(signedData, options.upperCaseHex)
                                : key.signHex(signedData, options.upperCaseHex);
    // The form with the record on the key line still writes this text below, so it is kept for
    // that case.
    if (!forgery.recordOnKeyLine) {
        signedData = std::string(); // the copy is no longer needed; a million events make it large
    }

    const std::string keyBase64 = key.publicKeyBase64();
    LogText text(options, 256 + keyBase64.size() + signatureHex.size() + eventBytes + 2 * events.size());
    text.line(headerOf(options, kEventLogHeader));
    if (forgery.recordOnKeyLine) {
        // Neither event lines nor a signature line follow, so flips, drops, merges and moved
        // breaks leave no trace in this form, and the forgery's tail goes on the key line.
        text.line(keyBase64, std::string_view(","), signedData, std::string_view(","), signatureHex,
                  std::string_view(","));
    } else {
        text.line(keyLineText(key, options), std::string_view(","));
        if (forgery.merge.empty() && forgery.moveBreak.empty()) {
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (plan.dropped(i)) {
                    continue;
                }
                if (plan.flipped(i)) {
                    text.line(flipOneByte(events[i]));
                } else {
                    text.line(events[i]);
                }
            }
        } else {
            // brokenEventLines works on the events as given and knows nothing of the damage plan,
            // so the two are not combined.
            if (!options.damage.flip.empty() || !options.damage.drop.empty()) {
                throw std::invalid_argument("sealsign: merged events and moved line breaks take no --flip or --drop");
            }
            for (const std::string &line : brokenEventLines(events, forgery)) {
                text.line(line);
            }
        }
        text.line(std::string_view(","), signatureHex);
    }
    finishWithForgery(text, forgery);
    return std::move(text).finish();
}

} // namespace sealsign

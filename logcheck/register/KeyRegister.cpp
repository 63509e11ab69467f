/*
 * Turns a register of unit labels and keys, read from disk or handed over as bytes, into checked
 * entries plus a SHA-256 of those bytes. read opens and checks the file, then passes its content
 * to parse, which picks the CSV or the PEM reader by the first text it finds. Both readers reduce
 * a key to its fingerprint and put problems, by line, into one shared list instead of stopping at
 * the first. The result is all or nothing: parse throws with the whole list if it holds anything,
 * so no caller gets a partly read register.
 */
#include "register/KeyRegister.h"

#include "files/FileBytes.h"
#include "files/FileDigest.h"
#include "register/CsvRows.h"
#include "register/RegisterDate.h"
#include "register/RegisterError.h"
#include "register/RegisterKey.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

namespace {

using BadLines = std::vector<RegisterError::BadLine>;

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone ends here, so the search from the end below must find something. For "
    // DE1 \r" first is 2 and last is 4, which gives 3 characters.
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// A unit id is one "/"-separated field of a record line: no "/", no comma, no control character.
std::optional<std::string> labelProblem(std::string_view label) {
    if (label.empty())
        return "the label (unit id) is empty";
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // and the test against 0x20 would take it for a control character.
    for (const char c : label)
        if (c == '/' || c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "the label \"" + std::string(label) +
                   "\" cannot be a unit id (no \"/\", \",\" or control characters)";
    return std::nullopt;
}

// readCsv turns the header into a vector of these; the value at index i tells what field i of
// every later row holds.
enum class Column { Label, Key, ValidFrom, ValidTo, Note, Unknown };

// Folds case and separators before the lookup, so "Valid-From" and "valid from" both become
// "valid_from". Only A to Z are lowered, independent of the locale.
Column columnNamed(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c == ' ' || c == '-' ? '_' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    static const std::array<std::pair<std::string_view, Column>, 14> names{{{"label", Column::Label},
                                                                            {"unit", Column::Label},
                                                                            {"unit_id", Column::Label},
                                                                            {"unitid", Column::Label},
                                                                            {"key", Column::Key},
                                                                            {"public_key", Column::Key},
                                                                            {"publickey", Column::Key},
                                                                            {"fingerprint", Column::Key},
                                                                            {"valid_from", Column::ValidFrom},
                                                                            {"validfrom", Column::ValidFrom},
                                                                            {"valid_to", Column::ValidTo},
                                                                            {"validto", Column::ValidTo},
                                                                            {"note", Column::Note},
                                                                            {"notes", Column::Note}}};
    for (const auto &[known, column] : names)
        if (name == known)
            return column;
    return Column::Unknown;
}

// The entry of a row, or its problem added to badLines.
void takeCsvEntry(const CsvRow &row, const std::vector<Column> &columns, std::vector<RegisterEntry> &entries,
                  BadLines &badLines) {
    // The loop below indexes the fields by the header's columns, so the counts must match first.
    // An unquoted delimiter inside a note shows up here, as 5 fields under a header of 4.
    if (row.fields.size() != columns.size()) {
        badLines.push_back({row.line, std::to_string(row.fields.size()) + " fields where the header names " +
                                          std::to_string(columns.size())});
        return;
    }
    RegisterEntry entry;
    entry.line = row.line;
    std::optional<std::string> fromText;
    std::optional<std::string> toText;
    // A row adds at most one problem: the first bad key or date in column order ends it, and the
    // label is judged only once those have passed.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string value = trimmed(row.fields[i]);
        switch (columns[i]) {
        case Column::Label:
            entry.label = value;
            break;
        case Column::Key: {
            const std::optional<std::string> fingerprint = registerKeyFingerprint(value);
            if (!fingerprint) {
                badLines.push_back(
                    {row.line, "the key is no PEM public key, base64 public key or SHA-256 fingerprint"});
                return;
            }
            entry.fingerprint = *fingerprint;
            break;
        }
        case Column::ValidFrom:
        case Column::ValidTo: {
            // An empty date cell is no error: the limit stays unset, and the order check after the
            // loop then has nothing to compare.
            if (value.empty())
                break;
            const bool from = columns[i] == Column::ValidFrom;
            const std::optional<std::int64_t> at = parseRegisterDate(value, from ? DateEnd::From : DateEnd::To);
            if (!at) {
                badLines.push_back({row.line, std::string(from ? "valid_from" : "valid_to") + " \"" + value +
                                                  "\" is no date (2026-11-30) or time (2026-11-30T08:00:00Z)"});
                return;
            }
            (from ? entry.validFrom : entry.validTo) = *at;
            break;
        }
        case Column::Note:
            entry.note = value;
            break;
        // Not reached from readCsv, which returns before any row when the header holds an unknown
        // name; the case keeps the switch complete.
        case Column::Unknown:
            break;
        }
    }
    if (const std::optional<std::string> problem = labelProblem(entry.label)) {
        badLines.push_back({row.line, *problem});
        return;
    }
    // Compared only when both limits are given; equal moments pass.
    if (entry.validFrom && entry.validTo && *entry.validFrom > *entry.validTo) {
        badLines.push_back({row.line, "valid_from is after valid_to"});
        return;
    }
    // Earlier entries are not searched for the same label or key, so repeated ones are all kept,
    // in file order.
    entries.push_back(std::move(entry));
}

std::vector<RegisterEntry> readCsv(std::string_view text, BadLines &badLines) {
    // Only the text before the first LF chooses the delimiter, so a ";" in a note after it has no
    // say. Without an LF the whole text is searched.
    const std::size_t headerEnd = text.find('\n');
    const std::string_view header = text.substr(0, headerEnd);
    const char delimiter = header.find(';') != std::string_view::npos ? ';' : ',';
    const std::vector<CsvRow> rows = readCsvRows(text, delimiter, badLines);
    std::vector<RegisterEntry> entries;
    // No rows and no bad lines leave the list empty, which parse reports as a register without a
    // key.
    if (rows.empty())
        return entries;
    const CsvRow &names = rows.front();
    std::vector<Column> columns;
    bool headerGood = true;
    for (const std::string &name : names.fields) {
        const Column column = columnNamed(trimmed(name));
        if (column == Column::Unknown) {
            badLines.push_back({names.line, "the header names a column the register cannot have: \"" + trimmed(name) +
                                                "\" (label, key, valid_from, valid_to, note)"});
            headerGood = false;
        } else if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
            // The comparison is by column, not by spelling: "unit" beside "label" counts as twice,
            // since both map to Column::Label.
            badLines.push_back({names.line, "the header names a column twice: \"" + trimmed(name) + "\""});
            headerGood = false;
        }
        // Added even when refused, so that a third use of a name is still noticed and the search
        // for needed columns sees everything the header named.
        columns.push_back(column);
    }
    for (const Column needed : {Column::Label, Column::Key}) {
        if (std::find(columns.begin(), columns.end(), needed) == columns.end()) {
            badLines.push_back({names.line, needed == Column::Label ? "the header names no label (unit id) column"
                                                                    : "the header names no key column"});
            headerGood = false;
        }
    }
    // Rows are not read against a bad header; a missing key column, for one, would otherwise leave
    // entries without a fingerprint.
    if (!headerGood)
        return entries;
    for (std::size_t i = 1; i < rows.size(); ++i)
        takeCsvEntry(rows[i], columns, entries, badLines);
    return entries;
}

// Walks the lines in two states, told apart by blockStart: outside a block it remembers the latest
// label, inside one it gathers text up to the END line and then judges label and key together.
std::vector<RegisterEntry> readPemBundle(std::string_view text, BadLines &badLines) {
    std::vector<RegisterEntry> entries;
    std::optional<std::pair<int, std::string>> label; // the latest "#" line and its number
    int blockStart = 0;                               // the line of the open block's BEGIN, 0 outside a block
    std::string block;
    int lineNumber = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line =
            trimmed(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        // Inside a block every line belongs to it, even a blank one or one starting with "#".
        // Lines arrive trimmed, so CR LF ends and indents do not hide the END line.
        if (blockStart != 0) {
            block += line + "\n";
            if (line != "-----END PUBLIC KEY-----")
                continue;
            const std::optional<std::string> fingerprint = registerKeyFingerprint(block);
            if (!label) {
                badLines.push_back({blockStart, "a key block without a \"# label\" line before it"});
            } else if (!fingerprint) {
                badLines.push_back({blockStart, "the block is no readable public key"});
            } else if (const std::optional<std::string> problem = labelProblem(label->second)) {
                badLines.push_back({label->first, *problem});
            } else {
                RegisterEntry entry;
                entry.label = label->second;
                entry.fingerprint = *fingerprint;
                entry.line = label->first;
                entries.push_back(std::move(entry));
            }
            // A label serves one block only, whether that block was good or bad: two blocks under
            // a single "# A" give one entry and one bad line for the second.
            label.reset();
            blockStart = 0;
            block.clear();
        } else if (line.empty()) {
            continue;
        } else if (line.front() == '#') {
            // Replaces any earlier "#" line, so the nearest one above a block names it. A bare "#"
            // gives an empty label, refused only if a readable block follows.
            label = std::pair(lineNumber, trimmed(std::string_view(line).substr(1)));
        } else if (line == "-----BEGIN PUBLIC KEY-----") {
            blockStart = lineNumber;
            block = line + "\n";
        } else {
            badLines.push_back({lineNumber, "neither a \"# label\" line nor a PEM public key block"});
        }
    }
    // The text ended inside a block; the problem is put on its BEGIN line, the place to start
    // looking.
    if (blockStart != 0)
        badLines.push_back({blockStart, "the key block has no \"-----END PUBLIC KEY-----\" line"});
    return entries;
}

} // namespace

KeyRegister KeyRegister::read(const std::string &path) {
    // Not blocking on a pipe nobody writes to; a regular file reads the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw RegisterError(path, "it cannot be opened");
    struct stat info;
    // Asks the open descriptor, not the path again, so the answer is about the very file that is
    // read below. From here on each way out closes fd.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw RegisterError(path, "it is not a regular file");
    }
    std::string bytes;
    try {
        bytes = readDescriptorBytes(fd, byteLimit);
    } catch (const std::exception &error) {
        ::close(fd);
        throw RegisterError(path, error.what());
    }
    ::close(fd);
    // Exactly 67108864 bytes still pass; one more is refused before any parsing.
    if (bytes.size() > byteLimit)
        throw RegisterError(path, "it is larger than 64 MiB");
    return parse(path, bytes);
}

KeyRegister KeyRegister::parse(const std::string &name, std::string_view bytes) {
    KeyRegister keys;
    keys.m_name = name;
    // The digest is taken before the byte order mark is cut off, so it matches one made of the
    // file itself.
    FileDigester digester;
    digester.add(bytes.data(), bytes.size());
    keys.m_sha256 = digester.finish().sha256;
    if (bytes.find('\0') != std::string_view::npos)
        throw RegisterError(name, "it holds NUL bytes: no text");
    // A byte order mark is no part of the header's first name.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    BadLines badLines;
    // Leading blank lines are skipped only for this choice and stay in bytes, so reported line
    // numbers still match the file. Text of blanks alone goes to the CSV reader.
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    const bool pem = first != std::string_view::npos && (bytes[first] == '#' || bytes.substr(first, 5) == "-----");
    keys.m_entries = pem ? readPemBundle(bytes, badLines) : readCsv(bytes, badLines);
    if (!badLines.empty()) {
        std::stable_sort(badLines.begin(), badLines.end(),
                         [](const auto &a, const auto &b) { return a.line < b.line; });
        throw RegisterError(name, std::move(badLines));
    }
    if (keys.m_entries.empty())
        throw RegisterError(name, "it lists no key");
    return keys;
}

} // namespace logcheck

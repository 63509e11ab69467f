#include "register/CsvRows.h"

#include <csv.h>

#include <stdexcept>

namespace logcheck {

namespace {

// What the callbacks fill while libcsv reads: the current row, and the line the next row starts on.
struct Reading {
    std::vector<CsvRow> rows;
    CsvRow row;
    int rowStart = 0; // 0 until a line with text starts the next row
};

extern "C" void takeField(void *field, std::size_t size, void *data) {
    auto *reading = static_cast<Reading *>(data);
    reading->row.fields.emplace_back(static_cast<const char *>(field), size);
}

extern "C" void takeRow(int, void *data) {
    auto *reading = static_cast<Reading *>(data);
    reading->row.line = reading->rowStart;
    reading->rows.push_back(std::move(reading->row));
    reading->row = {};
    reading->rowStart = 0;
}

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

class Parser {
public:
    explicit Parser(char delimiter) : m_delimiter(delimiter) { start(); }
    ~Parser() { csv_free(&m_parser); }
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    csv_parser *get() { return &m_parser; }
    // After a refused line: what libcsv held of the row goes with it.
    void restart() {
        csv_free(&m_parser);
        start();
    }

private:
    void start() {
        if (csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
            throw std::bad_alloc();
        csv_set_delim(&m_parser, static_cast<unsigned char>(m_delimiter));
    }

    char m_delimiter;
    csv_parser m_parser;
};

} // namespace

std::vector<CsvRow> readCsvRows(std::string_view text, char delimiter, std::vector<RegisterError::BadLine> &badLines) {
    Reading reading;
    Parser parser(delimiter);
    int lineNumber = 0;
    std::size_t at = 0;
    // Line by line, so that a refused line is known by its number; libcsv carries a quoted field across lines.
    while (at < text.size()) {
        // A line ends at LF, CR LF or a CR alone, as libcsv ends a row: a register saved with CR line ends
        // counts its lines as its editor shows them.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            end += 2;
        else
            end += 1;
        const std::string_view line = text.substr(at, end - at);
        at = end;
        ++lineNumber;
        if (reading.rowStart == 0 && !blank(line))
            reading.rowStart = lineNumber;
        if (csv_parse(parser.get(), line.data(), line.size(), takeField, takeRow, &reading) != line.size()) {
            const int error = csv_error(parser.get());
            if (error != CSV_EPARSE)
                throw std::bad_alloc();
            badLines.push_back({lineNumber, "not CSV: a double quote that does not open or close a field"});
            parser.restart();
            reading.row = {};
            reading.rowStart = 0;
        }
    }
    if (csv_fini(parser.get(), takeField, takeRow, &reading) != 0) {
        badLines.push_back({reading.rowStart, "not CSV: a quoted field is not closed"});
        reading.row = {};
    }
    return std::move(reading.rows);
}

} // namespace logcheck

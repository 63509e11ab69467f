#pragma once

#include "register/RegisterError.h"

#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// One record of a CSV file and the line it starts on.
struct CsvRow {
    int line = 0; // counted from 1; a line ends at LF, CR LF or CR
    std::vector<std::string> fields;
};

// The records of CSV text (RFC 4180: fields in double quotes may hold the delimiter, line ends and doubled quotes;
// blanks and tabs around an unquoted field are dropped; blank lines are skipped), read with libcsv in its strict
// mode. A line libcsv refuses (a quote inside an unquoted field, text after a closing quote, a quote left open at
// the end) is added to badLines and the reading goes on after it.
std::vector<CsvRow> readCsvRows(std::string_view text, char delimiter, std::vector<RegisterError::BadLine> &badLines);

} // namespace logcheck

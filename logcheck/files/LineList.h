#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// Text files as lists of lines. A line ends at LF, at CR LF or at a lone CR; a last line without a line
// end still counts, and a line end at the very end of the file adds no empty line. The bytes of a line
// are kept as they are: no character-set conversion, no trimming.

std::vector<std::string> splitLines(std::string_view bytes);

// Every line followed by one LF, the last one too.
std::string joinLines(const std::vector<std::string> &lines);

// Errors as writeFileBytes raises them.
void saveLines(const std::string &path, const std::vector<std::string> &lines);

} // namespace logcheck

/*
 * Builds the text of the exception that refuses a register, from a list of bad lines or from one
 * reason for the whole.
 */
#include "register/RegisterError.h"

namespace logcheck {

namespace {

// Enough lines to see what is wrong with a register; the rest are counted.
constexpr std::size_t linesNamed = 20;

std::string message(const std::string &fileName, const std::vector<RegisterError::BadLine> &badLines) {
    std::string text = "the key register " + fileName + " is refused:";
    for (std::size_t i = 0; i < badLines.size() && i < linesNamed; ++i)
        text += "\n  line " + std::to_string(badLines[i].line) + ": " + badLines[i].text;
    // With 23 bad lines, 20 are named and "and 3 more bad lines" follows.
    if (badLines.size() > linesNamed)
        text += "\n  and " + std::to_string(badLines.size() - linesNamed) + " more bad lines";
    return text;
}

} // namespace

// The base class is initialised before the member, so message reads the list before it is moved
// away.
RegisterError::RegisterError(const std::string &fileName, std::vector<BadLine> badLines)
    : std::runtime_error(message(fileName, badLines)), m_badLines(std::move(badLines)) {}

RegisterError::RegisterError(const std::string &fileName, const std::string &whole)
    : std::runtime_error("the key register " + fileName + " is refused: " + whole) {}

} // namespace logcheck

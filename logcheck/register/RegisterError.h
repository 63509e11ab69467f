#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace logcheck {

// A register that cannot be read, or holds lines that do not say what they must: it is refused whole, since a
// register read in part may be missing the very key that tells a log apart. Each bad line is named by its number.
class RegisterError : public std::runtime_error {
public:
    struct BadLine {
        int line;         // counted from 1
        std::string text; // in English
    };

    RegisterError(const std::string &fileName, std::vector<BadLine> badLines);
    RegisterError(const std::string &fileName, const std::string &whole);

    const std::vector<BadLine> &badLines() const { return m_badLines; }

private:
    std::vector<BadLine> m_badLines;
};

} // namespace logcheck

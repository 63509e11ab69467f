#pragma once

#include <string>
#include <vector>

namespace logcheck {

// The program's short help, in the person's language: sections of a heading and its paragraphs, plain text.
struct HelpSection {
    std::string heading;
    std::vector<std::string> paragraphs;
};
std::vector<HelpSection> helpSections();

// What the program says about itself: its name and version, the SHA-256 of the running program and its licence.
std::vector<std::string> aboutLines(const std::string &version, const std::string &programSha256);

} // namespace logcheck

#pragma once

#include "files/FileBytes.h"
#include "files/LineList.h"

#include <string>
#include <vector>

// A text file read back as the list of its lines (see splitLines), as a test reads what a program wrote. Errors
// as readFileBytes raises them.
inline std::vector<std::string> loadLines(const std::string &path) {
    return logcheck::splitLines(logcheck::readFileBytes(path));
}

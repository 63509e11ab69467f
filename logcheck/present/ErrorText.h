#pragma once

#include <exception>
#include <string>

namespace logcheck {

// An error's message as the person reads it: in their language where the error was raised with a pattern the
// catalogue translates, else its text as raised.
std::string errorText(const std::exception &error);

} // namespace logcheck

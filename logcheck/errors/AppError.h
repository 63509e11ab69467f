#pragma once

#include <stdexcept>
#include <string>

namespace logcheck {

// The one kind of error the window program raises. It leaves the handler that met it and is shown by the
// application's error report; its text is what the user reads.
class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace logcheck

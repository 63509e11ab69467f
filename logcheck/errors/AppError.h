#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// Marks a text for the message catalogue without translating it (as language/Language.h does).
#ifndef N_
#define N_(text) text
#endif

namespace logcheck {

// The one kind of error the window program raises. It leaves the handler that met it and is shown by the
// application's error report; its text is what the user reads.
class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string &message) : std::runtime_error(message) {}
    // A message the catalogue translates: its English pattern, "%1" to "%9" standing for the values. what() is
    // the English text; present/ErrorText.h gives it in the person's language.
    AppError(const char *pattern, std::vector<std::string> values)
        : std::runtime_error(filled(pattern, values)), m_pattern(pattern), m_values(std::move(values)) {}

    const char *pattern() const { return m_pattern; }
    // A file the person named was refused (not found, a folder): nothing went wrong in the program, so its report
    // offers no end of the program.
    bool refusesFile() const { return m_refusesFile; }
    AppError &refusingFile() {
        m_refusesFile = true;
        return *this;
    }
    const std::vector<std::string> &values() const { return m_values; }

    // The pattern with each "%n" replaced by value n.
    static std::string filled(const char *pattern, const std::vector<std::string> &values) {
        std::string text;
        for (const char *at = pattern; *at != '\0'; ++at) {
            if (at[0] == '%' && at[1] >= '1' && at[1] <= '9' && static_cast<std::size_t>(at[1] - '1') < values.size()) {
                text += values[static_cast<std::size_t>(at[1] - '1')];
                ++at;
            } else {
                text += *at;
            }
        }
        return text;
    }

private:
    const char *m_pattern = nullptr;
    std::vector<std::string> m_values;
    bool m_refusesFile = false;
};

} // namespace logcheck

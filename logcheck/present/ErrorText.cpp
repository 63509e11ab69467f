/*
 * Translates an error raised with a catalogue pattern and then fills in its values; an error of
 * another type, or without a pattern, gives its what() text.
 */
#include "present/ErrorText.h"

#include "errors/AppError.h"
#include "language/Language.h"

namespace logcheck {

std::string errorText(const std::exception &error) {
    const auto *raised = dynamic_cast<const AppError *>(&error);
    if (raised == nullptr || raised->pattern() == nullptr)
        return error.what();
    return AppError::filled(tr(raised->pattern()), raised->values());
}

} // namespace logcheck

#pragma once

namespace logcheck {

// Which words a text is made of: the person's language, or the laid-down English that files, the JSON and
// scripts read in every language.
enum class Wording { Local, English };

// The text itself in English, its translation from the catalogue for the person.
const char *say(const char *english, Wording wording);

} // namespace logcheck

#pragma once

#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyMatch.h"

#include <optional>
#include <string>

namespace logcheck {

// What comparing the log's key with the person's entry came to: "key confirmed", "the key differs from the one
// you entered", "not a key or fingerprint".
std::string keyMatchWords(KeyMatch match);

// The form an entry was made in: "as a PEM public key block", "as the key in base64", "as the key's SHA-256
// fingerprint".
std::string keyEntryFormWords(KeyEntryForm form);

// Where the key stands: confirmed against the user's entry (and in which form), different from it, or not
// confirmed at all ("integrity only: the key came with the log").
std::string keyStandingText(const std::optional<KeyConfirmation> &confirmation);

// What a green result proves about the key, before and after the person confirmed it.
std::string integrityNoticeText(bool confirmed);

} // namespace logcheck

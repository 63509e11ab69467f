#pragma once

#include "keyinfo/KeyDescription.h"

#include <string>
#include <string_view>

namespace logcheck {

// The user confirms a log's key by entering the key the charger's label shows or its operator publishes.
enum class KeyMatch {
    Same,       // the entered key or fingerprint is the log's key
    Different,  // the entry is a public key or fingerprint, but not the log's
    Unreadable, // the entry is neither
};

// Reads the entry in one of three forms:
// - a PEM "PUBLIC KEY" block ("-----BEGIN PUBLIC KEY-----" ... "-----END PUBLIC KEY-----"), with any line ends and
//   nothing but white space around it;
// - base64 of the DER SubjectPublicKeyInfo, on one line or wrapped over several;
// - the SHA-256 fingerprint: 64 hex digits, either case, grouped by blanks, colons or hyphens or not at all.
// Blanks, tabs, CR and LF are white space everywhere. A PEM block or base64 is compared byte for byte with the
// log key's DER; it must itself read as a public key to count as Different rather than Unreadable. An EC key whose
// explicit parameters are one of the known curves is the same key as the one with that curve named, either way
// round; a fingerprint is that of the log key's DER or, for such a key, of its named form.
KeyMatch compareKey(const KeyDescription &logKey, std::string_view userInput);

// An EC key's DER whose explicit parameters are one of the known curves, written again with that curve named: the
// same key as the verifier reads it. Any other DER as it stands.
std::string namedKeyForm(std::string_view der);

// Whether compareKey reads the entry as a key or a fingerprint at all (never Unreadable, whatever the log's key).
bool readsAsKeyEntry(std::string_view userInput);

// The form an entry was made in, as compareKey reads it.
enum class KeyEntryForm { Pem, Base64, Fingerprint };
KeyEntryForm keyEntryForm(std::string_view userInput);

// How the user confirmed a log's key against one they entered, when they did.
struct KeyConfirmation {
    KeyMatch match;
    KeyEntryForm form;
};

// The comparison with the form the entry was made in.
KeyConfirmation confirmKey(const KeyDescription &logKey, std::string_view userInput);

} // namespace logcheck

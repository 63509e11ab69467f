#pragma once

#include "sealsign/KeyKind.h"

#include <string>
#include <string_view>

namespace sealsign {

// A new private key of the given kind in PEM (PKCS#1 for RSA, SEC1 for EC), drawn from a random generator seeded
// only by seedText, so the same seed always yields the same key. This is how the built-in test keys were made;
// a key that anyone can regenerate from its seed is, of course, useless for anything but tests.
std::string generatePrivateKeyPem(KeyKind kind, std::string_view seedText);

} // namespace sealsign

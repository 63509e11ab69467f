#pragma once

#include "register/RegisterEntry.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// An operator's list of its chargers' keys, as published: which key belongs to which unit id, and when. Two forms:
//
// - CSV, ";" or "," between the fields (the header line decides: ";" when it holds one), a header line naming the
//   columns in any order: "label" (or "unit", "unit id", "unit_id"), "key" (or "public key", "fingerprint"),
//   and optional "valid_from", "valid_to" and "note". The key is a PEM block (quoted, over several lines), base64
//   SubjectPublicKeyInfo or the SHA-256 fingerprint; the dates a day or a time (parseRegisterDate). A column the
//   reader does not know is refused, so that a misspelt "valid_to" never drops a limit without a word.
// - A PEM bundle: each "-----BEGIN PUBLIC KEY-----" block preceded by a line "# LABEL" (blank lines between them
//   allowed; earlier "#" lines are comments). A file whose first text starts with "#" or "-----" is read so.
//
// A unit may be listed with several keys (a charger whose key was replaced, each with its dates), and a key under
// one unit only as a rule: the standing of a log (KeyStanding) says what a key listed elsewhere means.
class KeyRegister {
public:
    // At most 64 MiB: a fleet of a hundred thousand chargers with PEM keys and notes fits many times.
    static constexpr std::size_t byteLimit = std::size_t{64} << 20;

    // Reads a regular file (no device, pipe or folder) of at most byteLimit bytes. RegisterError for a file that
    // cannot be read, is over the limit, lists no key, or holds bad lines (all of them named).
    static KeyRegister read(const std::string &path);
    // The same from bytes already read; name is what messages and reports call the register.
    static KeyRegister parse(const std::string &name, std::string_view bytes);

    const std::string &name() const { return m_name; }
    const std::string &sha256() const { return m_sha256; } // of the file's bytes, 64 lower-case hex digits
    const std::vector<RegisterEntry> &entries() const { return m_entries; }

private:
    std::string m_name;
    std::string m_sha256;
    std::vector<RegisterEntry> m_entries;
};

} // namespace logcheck

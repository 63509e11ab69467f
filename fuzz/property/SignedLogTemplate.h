#pragma once

#include "sealsign/TestKey.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A charger log written as a template, in which the fuzzer decides what is signed and the text around it is
// fuzzed freely. Markers:
//   @K      the log key's base64 (the fixed secp256r1 test key)
//   @F      a forger's key (the secp256k1 test key), whose signatures must never make a row green
//   {X}     X, a comma and the hex signature of the log key over X with every CR and LF left out, so that
//           {date/1/..\n date/2/..\n} signs an event log's lines as the verifier joins them
//   {~X}    the same signed with the forger's key
//   @| @_   inside {X}: a line break of the signer's that the file leaves out (the next event written on the
//           same line), and a line break in the file that the signer did not make; neither is signed
//   @P      a pad of '#' that brings the in.log line made of the key line and this line to the verifier's line
//           limit, so that what follows is read as a line of its own; empty unless long lines are asked for
// X runs to the next '}'; a '{' without one, and '@' before any other byte, stand for themselves.
struct SignedLog {
    std::string bytes;
    // Every text signed with the log key, CR and LF left out, once per {X} that signed it.
    std::vector<std::string> signedWithLogKey;
    // The same texts as the template broke them into lines (at LF, CR LF or CR), empty lines left out: where
    // the signer meant one event to end and the next to begin, which the signature does not cover.
    std::vector<std::vector<std::string>> signedLinesWithLogKey;
    // The same for the texts signed with the forger's key: a log whose key line holds that key is the forger's
    // own, and without a key to compare with it may well be green.
    std::vector<std::string> signedWithForgerKey;
    std::vector<std::vector<std::string>> signedLinesWithForgerKey;
};

class LogTemplateSigner {
public:
    LogTemplateSigner();

    SignedLog expand(std::string_view logTemplate, bool longLines) const;

    const std::string &logKeyBase64() const { return m_logKeyBase64; }
    const std::string &forgerKeyBase64() const { return m_forgerKeyBase64; }

private:
    const std::string &signatureHex(const sealsign::TestKey &key, std::unordered_map<std::string, std::string> &cache,
                                    const std::string &text) const;

    sealsign::TestKey m_logKey;
    sealsign::TestKey m_forgerKey;
    std::string m_logKeyBase64;
    std::string m_forgerKeyBase64;
    // Signing is deterministic; a fuzzer signs the same few texts over and over.
    mutable std::unordered_map<std::string, std::string> m_logKeySignatures;
    mutable std::unordered_map<std::string, std::string> m_forgerKeySignatures;
};

/*
 * Expands a template into the bytes of a log and, alongside them, a record of what each key
 * signed. One pass from left to right copies ordinary bytes, replaces markers and signs texts in
 * braces. Padding is measured on the output written so far, so a marker's effect depends on what
 * stands before it. Signatures are cached per key across calls, which is why a const expand still
 * changes the signer's state.
 */
#include "SignedLogTemplate.h"

#include "decode/SignedLayout.h"

#include <algorithm>

using namespace logcheck;

namespace {

std::string withoutLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// The second line of what is written so far, as the log's key line (a line ends at LF, CR LF or CR).
std::size_t keyLineLength(std::string_view written) {
    const std::size_t first = written.find_first_of("\r\n");
    if (first == std::string_view::npos)
        return 0;
    std::size_t start = first + 1;
    // CR LF counts as one line end. In "H\r\nKEY" first is 1 and start moves from 2 to 3, giving
    // length 6 - 3 = 3; without this step the LF would end the key line at length 0.
    if (written[first] == '\r' && start < written.size() && written[start] == '\n')
        ++start;
    const std::size_t end = written.find_first_of("\r\n", start);
    return (end == std::string_view::npos ? written.size() : end) - start;
}

std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The last line ends at text.size(), so start then becomes size + 1 and the loop stops. In
    // "a\r\nb" the empty piece between CR and LF is dropped, leaving "a" and "b".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start)
            lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A signed text as the file holds it, and as the signer broke it into lines: "@|" is a line break of the signer's
// that the file leaves out, "@_" a line break in the file that the signer did not make.
struct SignedPiece {
    std::string written;
    std::string signersLines;
};

// Each mark puts a line feed into one of the two texts and nothing into the other: "a@|b@_c" is
// written as "ab\nc", while the signer's lines are "a\nbc". Without line ends both are "abc", the
// text that gets signed.
SignedPiece readMarks(std::string_view text) {
    SignedPiece piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '@' && i + 1 < text.size() && (text[i + 1] == '|' || text[i + 1] == '_')) {
            (text[i + 1] == '|' ? piece.signersLines : piece.written) += '\n';
            ++i;
            continue;
        }
        piece.written += text[i];
        piece.signersLines += text[i];
    }
    return piece;
}

std::size_t currentLineLength(std::string_view written) {
    const std::size_t lastEnd = written.find_last_of("\r\n");
    return lastEnd == std::string_view::npos ? written.size() : written.size() - lastEnd - 1;
}

constexpr std::size_t signatureCacheLimit = 4096;

} // namespace

// Members are initialised in the order the class declares them, so both keys must stay declared
// before the base64 strings read from them.
LogTemplateSigner::LogTemplateSigner()
    : m_logKey(sealsign::TestKey::load(sealsign::KeyKind::Secp256r1)),
      m_forgerKey(sealsign::TestKey::load(sealsign::KeyKind::Secp256k1)), m_logKeyBase64(m_logKey.publicKeyBase64()),
      m_forgerKeyBase64(m_forgerKey.publicKeyBase64()) {}

const std::string &LogTemplateSigner::signatureHex(const sealsign::TestKey &key,
                                                   std::unordered_map<std::string, std::string> &cache,
                                                   const std::string &text) const {
    if (const auto found = cache.find(text); found != cache.end())
        return found->second;
    // Emptying the full cache bounds memory but ends the life of references returned earlier;
    // expand copies each signature into the output before asking for another.
    if (cache.size() >= signatureCacheLimit)
        cache.clear();
    return cache.emplace(text, key.signHex(text)).first->second;
}

SignedLog LogTemplateSigner::expand(std::string_view logTemplate, bool longLines) const {
    SignedLog log;
    std::string &out = log.bytes;
    std::size_t i = 0;
    while (i < logTemplate.size()) {
        const char c = logTemplate[i];
        if (c == '@' && i + 1 < logTemplate.size()) {
            const char what = logTemplate[i + 1];
            if (what == 'K' || what == 'F' || what == 'P') {
                if (what == 'K')
                    out += m_logKeyBase64;
                else if (what == 'F')
                    out += m_forgerKeyBase64;
                else if (longLines) {
                    // The in.log line is the key line followed by this record line.
                    const std::size_t used = keyLineLength(out) + currentLineLength(out);
                    // The lengths are unsigned, so without this test a line already past the limit
                    // would make the subtraction wrap to a huge pad.
                    if (used < verifierLineLimit)
                        out.append(verifierLineLimit - used, '#');
                }
                i += 2;
                continue;
            }
        }
        if (c == '{') {
            const std::size_t close = logTemplate.find('}', i + 1);
            if (close != std::string_view::npos) {
                const bool forged = i + 1 < close && logTemplate[i + 1] == '~';
                // For "{~X}" at i = 0, close is 3 and the text is substr(2, 1), just "X"; the
                // tilde is neither written nor signed.
                const std::string_view marked =
                    logTemplate.substr(i + 1 + (forged ? 1 : 0), close - i - 1 - (forged ? 1 : 0));
                // Inside braces just the two line-break marks are read, so "@K" there is written
                // and signed as those two characters.
                const SignedPiece piece = readMarks(marked);
                const std::string_view text = piece.written;
                const std::string signedText = withoutLineEnds(text);
                out += text;
                out += ',';
                if (forged) {
                    out += signatureHex(m_forgerKey, m_forgerKeySignatures, signedText);
                    // Text and lines are pushed together, so the same index in both lists means
                    // the same signature; a text signed twice is listed twice, even when its
                    // signature comes from the cache.
                    log.signedWithForgerKey.push_back(signedText);
                    log.signedLinesWithForgerKey.push_back(nonEmptyLines(piece.signersLines));
                } else {
                    out += signatureHex(m_logKey, m_logKeySignatures, signedText);
                    log.signedWithLogKey.push_back(signedText);
                    log.signedLinesWithLogKey.push_back(nonEmptyLines(piece.signersLines));
                }
                i = close + 1;
                continue;
            }
        }
        // An '@' that starts no marker is copied alone and the next byte is read afresh, so "@{X}"
        // writes '@' and still signs X.
        out += c;
        ++i;
    }
    return log;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// A photo of a charger's label, as a person takes it: the QR codes in it hold the charger's key (PEM block or
// base64) or its SHA-256 fingerprint. PNG is read with cairo (linked for the evidence report already), JPEG with
// libjpeg-turbo, and the codes are found with ZBar.

// A picture of at most this many bytes and pixels: a phone's photo fits, a crafted file that would unpack to
// gigabytes does not.
inline constexpr std::size_t labelPhotoByteLimit = std::size_t{32} << 20;
inline constexpr std::uint64_t labelPhotoPixelLimit = 50'000'000;

// Whether the bytes begin as a PNG or JPEG file does.
bool looksLikeLabelPhoto(std::string_view bytes);

// An 8-bit grey picture, row by row.
struct GreyImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;
};

// The picture in grey. std::runtime_error for bytes that are no PNG or JPEG, or one that is broken or over the
// limits ("the picture is ...").
GreyImage decodeLabelPhoto(std::string_view bytes);

// The texts of the QR codes in the picture, each once, in the order ZBar finds them. A code ZBar does not find in
// the picture as it is (printed small, or taken from afar) is looked for again in the picture enlarged.
std::vector<std::string> qrCodeTexts(const GreyImage &image);

// What a label photo gives to confirm a key with.
struct LabelReading {
    enum class Outcome {
        Key,         // one code (or several with the same text) that reads as a key or fingerprint
        NoCode,      // no QR code found
        SeveralKeys, // codes with differing texts
        NoKey,       // one code, but its text is no key or fingerprint
    };
    Outcome outcome;
    std::string text;               // the code's text for Key and NoKey
    std::vector<std::string> codes; // every text found
};

// The photo read: decodeLabelPhoto, then qrCodeTexts. Errors as decodeLabelPhoto.
LabelReading readLabelPhoto(std::string_view bytes);

// For a person: "the picture holds no QR code", "the picture holds 2 QR codes that differ", "the QR code holds no
// public key or fingerprint", "a key from the label's QR code".
std::string labelReadingText(const LabelReading &reading);

} // namespace logcheck

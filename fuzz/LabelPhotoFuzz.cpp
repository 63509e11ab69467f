// A label photo's bytes, PNG or JPEG, read as --key and "Label photo…" read one: decoded within its limits or
// refused with an error, and its QR codes read with ZBar. The sanitizers watch the decoding around cairo,
// libjpeg-turbo and ZBar.
#include "label/LabelPhoto.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    try {
        const logcheck::GreyImage image = logcheck::decodeLabelPhoto(bytes);
        if (image.pixels.size() != std::size_t{image.width} * image.height ||
            std::uint64_t{image.width} * image.height > logcheck::labelPhotoPixelLimit)
            std::abort();
        // Enlarging a big picture four times would take long; the codes of small ones are looked for whole.
        if (image.pixels.size() <= 40'000)
            (void)logcheck::qrCodeTexts(image);
    } catch (const std::runtime_error &) {
    }
    return 0;
}

/*
 * Turns the bytes of a photo into grey pixels, searches them for QR codes and classifies what was
 * found. Data runs one way: readLabelPhoto decodes by file signature, qrCodeTexts scans the grey
 * picture in ever more processed variants until one yields a code, and readsAsKeyEntry judges a
 * single text. Both decoders produce the same tightly packed GreyImage, one byte a pixel, so
 * scanning does not depend on the file format. Undecodable or oversized pictures leave as
 * std::runtime_error, while a picture without a usable code is an ordinary outcome.
 */
#include "label/LabelPhoto.h"

#include "keyinfo/KeyMatch.h"
#include "language/Language.h"

#include <cairo.h>
#include <jpeglib.h>
#include <zbar.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <memory>
#include <stdexcept>

namespace logcheck {

namespace {

using namespace zbar;

constexpr std::string_view pngSignature = "\x89PNG\r\n\x1a\n";

// The PNG's size from its IHDR, read before cairo unpacks anything.
std::pair<std::uint32_t, std::uint32_t> pngSize(std::string_view bytes) {
    // 24 bytes cover the 8-byte signature, the chunk's length and type (4 each), then width at 16
    // and height at 20, so the reads below stay inside the view.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR")
        throw std::runtime_error("the picture is no readable PNG");
    const auto big = [&](std::size_t at) {
        // Big-endian whatever the host: bytes 00 00 01 00 give 256. The inner cast to unsigned
        // char keeps a byte of 0x80 or more from being sign-extended into the higher bits.
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    return {big(16), big(20)};
}

// The parameters are 64 bits wide so that the product of two 32-bit sizes cannot wrap and slip
// under the limit. 10000 x 5000 is exactly 50 million and still passes.
void checkSize(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0 || width * height > labelPhotoPixelLimit)
        throw std::runtime_error("the picture is larger than 50 million pixels, or empty");
}

struct PngSource {
    std::string_view bytes;
    std::size_t at = 0;
};

extern "C" cairo_status_t readPngPiece(void *closure, unsigned char *data, unsigned int length) {
    auto *source = static_cast<PngSource *>(closure);
    // Compared by subtraction, which cannot wrap because at only advances by lengths that passed
    // this test. A short remainder is an error, not a partial read: cairo expects the full length
    // or a failure.
    if (source->bytes.size() - source->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(source->bytes.data() + source->at, length, data);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

GreyImage decodePng(std::string_view bytes) {
    const auto [width, height] = pngSize(bytes);
    checkSize(width, height);
    PngSource source{bytes};
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png_stream(readPngPiece, &source), cairo_surface_destroy);
    // Cairo reports a failed read through the surface's status and not by a null pointer, so this
    // must come before the pixels are touched.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("the picture is no readable PNG");
    cairo_surface_flush(surface.get());
    const cairo_format_t format = cairo_image_surface_get_format(surface.get());
    GreyImage image;
    image.width = static_cast<unsigned>(cairo_image_surface_get_width(surface.get()));
    image.height = static_cast<unsigned>(cairo_image_surface_get_height(surface.get()));
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char *data = cairo_image_surface_get_data(surface.get());
    image.pixels.resize(std::size_t{image.width} * image.height);
    for (unsigned y = 0; y < image.height; ++y) {
        // Cairo may pad its rows, so the source advances by stride while image.pixels is packed at
        // exactly width bytes a row.
        const unsigned char *row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (unsigned x = 0; x < image.width; ++x) {
            std::uint8_t grey = 0;
            if (format == CAIRO_FORMAT_A8) {
                grey = static_cast<std::uint8_t>(255 - row[x]);
            } else {
                // ARGB32 or RGB24 in native order, premultiplied: a transparent pixel is taken as white paper.
                std::uint32_t pixel;
                // Copied bytewise into an integer, which keeps the native byte order the shifts
                // below rely on without reading through a cast pointer.
                std::copy_n(row + 4 * x, 4, reinterpret_cast<unsigned char *>(&pixel));
                const unsigned alpha = format == CAIRO_FORMAT_ARGB32 ? pixel >> 24 : 255;
                const unsigned r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
                const unsigned luma = (299 * r + 587 * g + 114 * b) / 1000;
                // With premultiplied colour, adding 255 - alpha lays the pixel over white: fully
                // transparent gives 0 + 255 = 255, half-transparent black (alpha 128) gives 0 +
                // 127 = 127. The weights above sum to 1000, so luma itself stays within 255.
                grey = static_cast<std::uint8_t>(std::min(255u, luma + (255 - alpha)));
            }
            image.pixels[std::size_t{y} * image.width + x] = grey;
        }
    }
    return image;
}

// manager must stay the first member: libjpeg hands back only a pointer to it, and jpegFails casts
// that to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so control goes back to the setjmp in
// decodeJpegInto, which then sees 1.
extern "C" void jpegFails(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// Replaces the default that prints to stderr. Warnings about damaged but still decodable data end
// here too, and decoding goes on, since only error_exit jumps.
extern "C" void jpegSaysNothing(j_common_ptr) {}

// libjpeg reports a broken file through longjmp; nothing with a destructor lives between setjmp and the calls.
bool decodeJpegInto(std::string_view bytes, GreyImage &image) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFails;
    error.manager.output_message = jpegSaysNothing;
    // Set before the first libjpeg call that can fail, as a jump needs a live target. After a
    // jump, image may be partly filled; decodeJpeg throws and drops it.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Tested between header and decompression, before pixel memory is allocated. Width 0 with a
    // true result makes checkSize in decodeJpeg throw the size message instead of the one for an
    // unreadable JPEG.
    if (info.image_width == 0 || info.image_height == 0 ||
        std::uint64_t{info.image_width} * info.image_height > labelPhotoPixelLimit) {
        jpeg_destroy_decompress(&info);
        image.width = 0;
        return true;
    }
    // Has to follow jpeg_read_header, which sets the default, and precede jpeg_start_decompress,
    // which acts on it. Grey output is one byte a pixel, so a row is exactly width bytes.
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    image.width = info.output_width;
    image.height = info.output_height;
    image.pixels.resize(std::size_t{image.width} * image.height);
    // jpeg_read_scanlines advances output_scanline itself; that both picks the next row and ends
    // the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + std::size_t{info.output_scanline} * image.width;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

GreyImage decodeJpeg(std::string_view bytes) {
    GreyImage image;
    if (!decodeJpegInto(bytes, image))
        throw std::runtime_error("the picture is no readable JPEG");
    checkSize(image.width, image.height);
    return image;
}

std::vector<std::string> scan(const GreyImage &image) {
    const std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    // QR codes only: a bar code on the label (the serial number, say) is no key.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    // Must come after the call that disables every symbology, or it would be undone.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> picture(zbar_image_create(), zbar_image_destroy);
    zbar_image_set_format(picture.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(picture.get(), image.width, image.height);
    // With no cleanup handler ZBar does not free the pixels: they stay owned by image, which has
    // to outlive picture.
    zbar_image_set_data(picture.get(), image.pixels.data(), image.pixels.size(), nullptr);
    std::vector<std::string> texts;
    // Zero means no symbol and a negative value an error; both give an empty list, so qrCodeTexts
    // simply moves on to its next attempt.
    if (zbar_scan_image(scanner.get(), picture.get()) <= 0)
        return texts;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(picture.get()); symbol;
         symbol = zbar_symbol_next(symbol)) {
        if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE)
            continue;
        // The explicit length keeps a text whole even if it contains a zero byte.
        std::string text(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    }
    return texts;
}

// Enlarged by a whole factor, each new pixel weighed from its four neighbours: small modules grow without the
// stairs of a plain copy that ZBar would take for edges.
GreyImage enlarged(const GreyImage &image, unsigned factor) {
    GreyImage big;
    big.width = image.width * factor;
    big.height = image.height * factor;
    big.pixels.resize(std::size_t{big.width} * big.height);
    // Coordinates past the right or bottom edge repeat the last pixel, so the x0 + 1 and y0 + 1
    // neighbours can be asked for everywhere.
    const auto at = [&](unsigned x, unsigned y) {
        return static_cast<unsigned>(
            image.pixels[std::size_t{std::min(y, image.height - 1)} * image.width + std::min(x, image.width - 1)]);
    };
    for (unsigned y = 0; y < big.height; ++y) {
        for (unsigned x = 0; x < big.width; ++x) {
            // The source position of the pixel's centre, in units of 1 / factor.
            const unsigned sx = x > factor / 2 ? x - factor / 2 : 0, sy = y > factor / 2 ? y - factor / 2 : 0;
            // With factor 2, x = 2 gives sx = 1, so x0 = 0 and fx = 1: an even mix of source
            // pixels 0 and 1. x = 3 gives sx = 2, so x0 = 1 and fx = 0: source pixel 1 alone.
            const unsigned x0 = sx / factor, y0 = sy / factor, fx = sx % factor, fy = sy % factor;
            const unsigned top = at(x0, y0) * (factor - fx) + at(x0 + 1, y0) * fx;
            const unsigned bottom = at(x0, y0 + 1) * (factor - fx) + at(x0 + 1, y0 + 1) * fx;
            // The four weights sum to factor * factor, so one division at the end brings the value
            // back to 0..255 and rounds only once.
            big.pixels[std::size_t{y} * big.width + x] =
                static_cast<std::uint8_t>((top * (factor - fy) + bottom * fy) / (factor * factor));
        }
    }
    return big;
}

// Black and white at the threshold that best parts the picture's two kinds of grey (Otsu's): a blurred or faint
// print comes back to the sharp modules ZBar looks for.
GreyImage thresholded(const GreyImage &image) {
    std::array<std::uint64_t, 256> histogram{};
    for (const std::uint8_t grey : image.pixels)
        ++histogram[grey];
    const double total = static_cast<double>(image.pixels.size());
    double sumAll = 0;
    for (unsigned i = 0; i < 256; ++i)
        sumAll += i * static_cast<double>(histogram[i]);
    double sumBelow = 0, weightBelow = 0, best = -1;
    unsigned threshold = 128;
    for (unsigned t = 0; t < 256; ++t) {
        weightBelow += static_cast<double>(histogram[t]);
        // This test and the next keep both means from dividing by zero. In a picture of a single
        // grey the loop ends without a candidate, and the threshold stays 128.
        if (weightBelow == 0)
            continue;
        const double weightAbove = total - weightBelow;
        if (weightAbove == 0)
            break;
        sumBelow += t * static_cast<double>(histogram[t]);
        const double meanBelow = sumBelow / weightBelow, meanAbove = (sumAll - sumBelow) / weightAbove;
        const double between = weightBelow * weightAbove * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        // Strictly greater, so the lowest of equal thresholds wins: with only greys 50 and 200,
        // every t from 50 to 199 scores the same and 50 is kept, turning 50 black and 200 white.
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    GreyImage sharp = image;
    for (std::uint8_t &grey : sharp.pixels)
        grey = grey <= threshold ? 0 : 255;
    return sharp;
}

} // namespace

bool looksLikeLabelPhoto(std::string_view bytes) {
    // substr clamps to the input's length, so shorter or empty input just compares unequal.
    // decodeLabelPhoto picks its decoder by the same two tests; keep them in step.
    return bytes.substr(0, pngSignature.size()) == pngSignature || bytes.substr(0, 3) == "\xFF\xD8\xFF";
}

GreyImage decodeLabelPhoto(std::string_view bytes) {
    if (bytes.size() > labelPhotoByteLimit)
        throw std::runtime_error("the picture is larger than 32 MiB");
    if (bytes.substr(0, pngSignature.size()) == pngSignature)
        return decodePng(bytes);
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return decodeJpeg(bytes);
    throw std::runtime_error("the picture is neither PNG nor JPEG");
}

std::vector<std::string> qrCodeTexts(const GreyImage &image) {
    // As it is, then in black and white; a small picture's modules may be a pixel or two wide, too few for ZBar's
    // edge finder, so it is tried enlarged as well.
    std::vector<std::string> texts = scan(image);
    if (texts.empty())
        texts = scan(thresholded(image));
    for (unsigned factor = 2; texts.empty() && factor <= 4; ++factor) {
        // Bounds the memory of the enlarged copy: 4000 x 3000 is tried at factor 2 (48 million
        // pixels) but not at 3 (108 million).
        if (std::uint64_t{image.width} * image.height * factor * factor > labelPhotoPixelLimit)
            break;
        const GreyImage big = enlarged(image, factor);
        texts = scan(big);
        if (texts.empty())
            texts = scan(thresholded(big));
    }
    return texts;
}

LabelReading readLabelPhoto(std::string_view bytes) {
    LabelReading reading{LabelReading::Outcome::NoCode, {}, qrCodeTexts(decodeLabelPhoto(bytes))};
    // scan has already merged equal texts, so more than one entry means real disagreement. None is
    // then chosen, even if just one of them would read as a key, and text stays empty.
    if (reading.codes.size() > 1) {
        reading.outcome = LabelReading::Outcome::SeveralKeys;
    } else if (reading.codes.size() == 1) {
        reading.text = reading.codes.front();
        reading.outcome = readsAsKeyEntry(reading.text) ? LabelReading::Outcome::Key : LabelReading::Outcome::NoKey;
    }
    return reading;
}

std::string labelReadingText(const LabelReading &reading) {
    switch (reading.outcome) {
    case LabelReading::Outcome::Key:
        // The English literals are also the catalogue's lookup keys: rewording one here without
        // the catalogue makes tr return the English text.
        return tr("a key from the label's QR code");
    case LabelReading::Outcome::NoCode:
        return tr("the picture holds no QR code");
    case LabelReading::Outcome::SeveralKeys:
        return fill(tr("the picture holds %1 QR codes that differ"), {std::to_string(reading.codes.size())});
    case LabelReading::Outcome::NoKey:
        break;
    }
    return tr("the QR code holds no public key or fingerprint");
}

} // namespace logcheck

// Reading the key off a photo of the charger's label: QR codes of a key in base64, as a PEM block and of its
// fingerprint, also blurred, turned, small and as JPEG; a picture without a code, with two that differ, with one
// that holds no key, and bytes that are no picture.
#include "label/LabelPhoto.h"

#include "TestSupport.h"

#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyMatch.h"

#include "sealsign/TestKey.h"

#include "SignerKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logcheck;
using sealsign::KeyKind;
using sealsign::TestKey;
using testsupport::TempDir;

namespace {

KeyDescription chargerKeyDescription() {
    return *describeKeyLine(p256().publicKeyBase64() + ",");
}

std::string pemOf(const TestKey &key) {
    const std::string base64 = key.publicKeyBase64();
    std::string text = "-----BEGIN PUBLIC KEY-----\n";
    for (std::size_t at = 0; at < base64.size(); at += 64)
        text += base64.substr(at, 64) + "\n";
    return text + "-----END PUBLIC KEY-----\n";
}

// A QR code of the text, with modules of moduleSize pixels, as a PNG in the folder.
std::string qrCode(const TempDir &dir, const std::string &name, const std::string &text, int moduleSize = 4) {
    const std::string path = dir.file(name);
    const testsupport::ProgramResult made = testsupport::runProgram(
        "/usr/bin/qrencode", {"-s", std::to_string(moduleSize), "-o", path, "--", text}, dir.path());
    EXPECT_EQ(made.exitStatus, 0) << made.standardError;
    return path;
}

// ImageMagick's convert on the pictures, writing the last argument.
std::string converted(const TempDir &dir, const std::vector<std::string> &args) {
    const testsupport::ProgramResult made = testsupport::runProgram("/usr/bin/convert", args, dir.path());
    EXPECT_EQ(made.exitStatus, 0) << made.standardError;
    return dir.file(args.back());
}

} // namespace

struct PhotoCase {
    const char *name;
    std::string text; // what the code holds
    int moduleSize;
    std::vector<std::string> change; // convert's options between the code and the photo, none to take it as it is
    const char *photo;               // the photo's file name; its extension chooses PNG or JPEG
};

class LabelPhotos : public testing::TestWithParam<PhotoCase> {};

// Each photo gives back the code's text, which confirms the charger's key.
TEST_P(LabelPhotos, ConfirmTheKey) {
    const PhotoCase &c = GetParam();
    const TempDir dir;
    std::string photo = qrCode(dir, "code.png", c.text, c.moduleSize);
    if (!c.change.empty()) {
        std::vector<std::string> args = {"code.png"};
        args.insert(args.end(), c.change.begin(), c.change.end());
        args.push_back(c.photo);
        photo = converted(dir, args);
    }
    const LabelReading reading = readLabelPhoto(testsupport::readFile(photo));
    ASSERT_EQ(reading.outcome, LabelReading::Outcome::Key) << labelReadingText(reading);
    EXPECT_EQ(reading.text, c.text);
    EXPECT_EQ(compareKey(chargerKeyDescription(), reading.text), KeyMatch::Same);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, LabelPhotos,
    testing::Values(PhotoCase{"base64_png", p256().publicKeyBase64(), 4, {}, "code.png"},
                    PhotoCase{"fingerprint_png", chargerKeyDescription().fingerprint, 4, {}, "code.png"},
                    PhotoCase{"pem_block_jpeg", pemOf(p256()), 4, {"-quality", "60"}, "photo.jpg"},
                    // Out of focus: each module's edge spread over more than a pixel.
                    PhotoCase{"blurred_jpeg", p256().publicKeyBase64(), 4, {"-blur", "0x1.5"}, "photo.jpg"},
                    PhotoCase{"turned_on_grey_paper",
                              p256().publicKeyBase64(),
                              3,
                              {"-background", "#d0d0d0", "-rotate", "30"},
                              "photo.png"},
                    // Taken from afar: a module is a pixel wide.
                    PhotoCase{"small", p256().publicKeyBase64(), 2, {"-resize", "50%"}, "photo.png"},
                    PhotoCase{"small_turned_fingerprint",
                              chargerKeyDescription().fingerprint,
                              3,
                              {"-rotate", "17", "-resize", "60%"},
                              "photo.jpg"}),
    [](const testing::TestParamInfo<PhotoCase> &info) { return std::string(info.param.name); });

TEST(LabelPhoto, SaysWhenThePictureGivesNoOneKey) {
    const TempDir dir;
    const std::string blank = converted(dir, {"-size", "300x200", "xc:white", "blank.jpg"});
    EXPECT_EQ(readLabelPhoto(testsupport::readFile(blank)).outcome, LabelReading::Outcome::NoCode);
    EXPECT_EQ(labelReadingText(readLabelPhoto(testsupport::readFile(blank))), "the picture holds no QR code");

    // A label with the charger's key and a sticker with another: which one is meant is not the program's to guess.
    qrCode(dir, "one.png", p256().publicKeyBase64());
    qrCode(dir, "other.png", p384().publicKeyBase64());
    const std::string two = converted(dir, {"one.png", "other.png", "+append", "two.png"});
    const LabelReading several = readLabelPhoto(testsupport::readFile(two));
    EXPECT_EQ(several.outcome, LabelReading::Outcome::SeveralKeys);
    EXPECT_EQ(several.codes.size(), 2u);
    EXPECT_EQ(labelReadingText(several), "the picture holds 2 QR codes that differ");

    // The same code twice (a label printed on both sides of a photo's edge) is one key.
    const std::string twice = converted(dir, {"one.png", "one.png", "+append", "twice.png"});
    EXPECT_EQ(readLabelPhoto(testsupport::readFile(twice)).outcome, LabelReading::Outcome::Key);

    qrCode(dir, "url.png", "https://charger.example/KV42-0017");
    EXPECT_EQ(readLabelPhoto(testsupport::readFile(dir.file("url.png"))).outcome, LabelReading::Outcome::NoKey);
}

TEST(LabelPhoto, RefusesWhatIsNoReadablePicture) {
    const TempDir dir;
    const std::string png = testsupport::readFile(qrCode(dir, "code.png", p256().publicKeyBase64()));
    EXPECT_TRUE(looksLikeLabelPhoto(png));
    EXPECT_FALSE(looksLikeLabelPhoto(p256().publicKeyBase64()));
    EXPECT_THROW(decodeLabelPhoto(png.substr(0, png.size() / 2)), std::runtime_error);
    EXPECT_THROW(decodeLabelPhoto(std::string("\xFF\xD8\xFF\xE0 broken", 11)), std::runtime_error);
    // A header that claims 100000 x 100000 pixels is refused before anything is unpacked.
    std::string huge = png;
    huge.replace(16, 8, std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8));
    EXPECT_THROW(decodeLabelPhoto(huge), std::runtime_error);
}

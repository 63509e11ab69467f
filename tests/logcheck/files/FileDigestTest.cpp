// A digest taken as the bytes go by, in place or on a thread of its own with a queue of any size, is the SHA-256
// of the bytes given; a log read ahead of its hashing gets the digest of the very bytes its lines hold.

#include "files/FileDigest.h"
#include "TestSupport.h"
#include "files/LineList.h"
#include "files/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

using namespace logcheck;

namespace {

// 300,001 bytes of every value but NUL, line ends among them; sha256sum gives the digest below.
std::string patternBytes() {
    std::string bytes(300001, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto value = static_cast<char>((i * 7 + i / 977) % 251);
        bytes[i] = value == '\0' ? '\x01' : value;
    }
    return bytes;
}

constexpr char patternSha256[] = "2e8f1f316482d171bbebd1a478feb0e7e2162f0f825dcd80fd02241bb53721bf";

struct DigestCase {
    const char *name;
    FileDigester::Hashing hashing;
    std::size_t queueBytes;
    std::size_t pieceBytes;
};

const DigestCase digestCases[] = {
    {"InPlace", FileDigester::Hashing::InPlace, FileDigester::defaultQueueBytes, 65536},
    {"BackgroundSmallPieces", FileDigester::Hashing::Background, FileDigester::defaultQueueBytes, 1000},
    // A piece larger than the whole queue still goes in, alone: the caller never waits for ever.
    {"BackgroundPiecesLargerThanTheQueue", FileDigester::Hashing::Background, 100, 65536},
    {"BackgroundQueueForTheWholeInput", FileDigester::Hashing::Background, std::size_t{1} << 20, 7},
    {"BackgroundOnePiece", FileDigester::Hashing::Background, 16, 300001},
};

class DigestAsTheBytesGoBy : public testing::TestWithParam<DigestCase> {};

TEST_P(DigestAsTheBytesGoBy, IsTheDigestOfTheBytes) {
    const DigestCase &c = GetParam();
    const std::string bytes = patternBytes();
    FileDigester digester(c.hashing, c.queueBytes);
    for (std::size_t at = 0; at < bytes.size(); at += c.pieceBytes)
        digester.add(bytes.data() + at, std::min(c.pieceBytes, bytes.size() - at));
    const FileDigest digest = digester.finish();
    EXPECT_EQ(digest.sha256, patternSha256);
    EXPECT_EQ(digest.size, bytes.size());
}

INSTANTIATE_TEST_SUITE_P(FileDigest, DigestAsTheBytesGoBy, testing::ValuesIn(digestCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The lines come back while the digest may still be taken; finished later, it is the file's, and the lines are
// those of the same file read with its digest at once.
TEST(FileDigest, LogReadAheadOfItsHashing) {
    const testsupport::TempDir folder;
    const std::string bytes = patternBytes();
    testsupport::writeFile(folder.file("charger.log"), bytes);
    FileDigester digester(FileDigester::Hashing::Background, logHashingQueueBytes);
    const LineStore ahead = loadLogFile(folder.file("charger.log"), digester);
    FileDigest atOnce;
    const LineStore read = loadLogFile(folder.file("charger.log"), &atOnce);
    const FileDigest later = digester.finish();
    EXPECT_EQ(later.sha256, patternSha256);
    EXPECT_EQ(later.size, bytes.size());
    EXPECT_EQ(atOnce.sha256, later.sha256);
    ASSERT_EQ(ahead.size(), read.size());
    EXPECT_TRUE(std::equal(ahead.lines().begin(), ahead.lines().end(), read.lines().begin()));
}

} // namespace

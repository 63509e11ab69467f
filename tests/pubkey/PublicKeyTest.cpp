// Reading a public key: explicit curve parameters that are a known curve read as that curve named, anything
// else as mbed TLS reads it.
#include "public_key.h"
#include "specified_curve.h"

#include "sealsign/Encoding.h"
#include "sealsign/KeyKind.h"
#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include <mbedtls/ecp.h>
#include <mbedtls/oid.h>
#include <mbedtls/pk.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using sealsign::KeyKind;

namespace {

// Points into the string itself, so the string must outlive every use of the pointer; the length
// is passed separately.
const unsigned char *bytesOf(const std::string &text) {
    return reinterpret_cast<const unsigned char *>(text.data());
}

// Writes the DER length in its shortest form: one byte below 128, 0x81 and one byte up to 255,
// else 0x82 and two bytes, high byte first. Contents of 300 bytes get 0x82 0x01 0x2C. Two length
// bytes hold no more than 65,535, so contents must stay within that.
std::string tlv(unsigned char tag, const std::string &contents) {
    std::string out(1, static_cast<char>(tag));
    if (contents.size() < 0x80) {
        out += static_cast<char>(contents.size());
    } else if (contents.size() < 0x100) {
        out += '\x81';
        out += static_cast<char>(contents.size());
    } else {
        out += '\x82';
        out += static_cast<char>(contents.size() >> 8);
        out += static_cast<char>(contents.size() & 0xFF);
    }
    return out + contents;
}

// Each part must already be a whole TLV. An empty string adds nothing, which is how a case leaves
// out the version or the cofactor.
std::string sequence(const std::vector<std::string> &parts) {
    std::string contents;
    for (const std::string &part : parts)
        contents += part;
    return tlv(0x30, contents);
}

// Big-endian, exactly `length` bytes.
std::string fixed(const mbedtls_mpi &value, std::size_t length) {
    std::string out(length, '\0');
    // mbed TLS pads with zeros on the left and reports an error when the value needs more than
    // `length` bytes, which fails the test here.
    EXPECT_EQ(mbedtls_mpi_write_binary(&value, reinterpret_cast<unsigned char *>(out.data()), length), 0);
    return out;
}

// The shortest positive DER INTEGER contents.
std::string integerContents(const mbedtls_mpi &value) {
    std::string out = fixed(value, mbedtls_mpi_size(&value));
    // A set top bit would make the INTEGER negative, so a zero byte goes in front: the 32-byte
    // prime of secp256r1 starts with 0xFF and takes 33 bytes. Zero has size 0 in mbed TLS and
    // still needs one byte of contents.
    if (out.empty() || (static_cast<unsigned char>(out[0]) & 0x80) != 0)
        out.insert(out.begin(), '\0');
    return out;
}

// The elements of a SpecifiedECDomain, each a whole TLV, for one curve; a row changes one of them.
struct Domain {
    // `after` stands outside the SEQUENCE and is empty unless a case puts trailing bytes there.
    std::string version, fieldId, curve, base, order, cofactor, after;

    std::string der() const { return sequence({version, fieldId, curve, base, order, cofactor}) + after; }
};

// Owns a loaded mbed TLS group for one scope. Copying is off because both copies would free the
// same memory.
struct Group {
    explicit Group(mbedtls_ecp_group_id id) {
        mbedtls_ecp_group_init(&group);
        EXPECT_EQ(mbedtls_ecp_group_load(&group, id), 0);
    }
    ~Group() { mbedtls_ecp_group_free(&group); }
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;
    mbedtls_ecp_group group;
};

// The mbed TLS macro holds only the contents of the identifier, so tag and length are added here.
std::string primeFieldOid() {
    return tlv(0x06,
               std::string(MBEDTLS_OID_ANSI_X9_62_PRIME_FIELD, MBEDTLS_OID_SIZE(MBEDTLS_OID_ANSI_X9_62_PRIME_FIELD)));
}

// Writes the curve's generator. The buffer fits the longest point mbed TLS knows, and `length`
// returns the part used: for a 256-bit curve 65 bytes uncompressed, 33 compressed.
std::string pointBytes(const mbedtls_ecp_group &group, int format) {
    unsigned char buffer[MBEDTLS_ECP_MAX_PT_LEN];
    std::size_t length = 0;
    EXPECT_EQ(mbedtls_ecp_point_write_binary(&group, &group.G, format, &length, buffer, sizeof buffer), 0);
    return std::string(reinterpret_cast<const char *>(buffer), length);
}

// Builds the encoding that every case starts from, out of the numbers mbed TLS holds for the
// curve. It must name the curve as it stands, or a refusal in a case would prove nothing about the
// change made there.
Domain domainOf(const mbedtls_ecp_group &group) {
    const std::size_t fieldLength = mbedtls_mpi_size(&group.P);
    mbedtls_mpi a;
    mbedtls_mpi_init(&a);
    // For curves with a = -3 mbed TLS leaves A unset and uses a shortcut, but the encoding needs
    // the number itself, which modulo P is P - 3.
    if (group.A.p == nullptr)
        EXPECT_EQ(mbedtls_mpi_sub_int(&a, &group.P, 3), 0);
    else
        EXPECT_EQ(mbedtls_mpi_copy(&a, &group.A), 0);
    Domain domain;
    domain.version = tlv(0x02, "\x01");
    domain.fieldId = sequence({primeFieldOid(), tlv(0x02, integerContents(group.P))});
    // Both coefficients take the full length of the field, leading zeros included, so a = 0 on
    // secp256k1 is 32 zero bytes.
    domain.curve = sequence({tlv(0x04, fixed(a, fieldLength)), tlv(0x04, fixed(group.B, fieldLength))});
    domain.base = tlv(0x04, pointBytes(group, MBEDTLS_ECP_PF_UNCOMPRESSED));
    domain.order = tlv(0x02, integerContents(group.N));
    domain.cofactor = tlv(0x02, "\x01");
    mbedtls_mpi_free(&a);
    return domain;
}

struct DomainCase {
    const char *name;
    mbedtls_ecp_group_id curve;
    // Gets the finished domain and the group it came from, so that a case can encode one of the
    // curve's numbers in another way.
    std::function<void(Domain &, const mbedtls_ecp_group &)> change;
    // When false, the reader must answer MBEDTLS_ECP_DP_NONE and not some other curve.
    bool namesTheCurve;
};

class SpecifiedDomain : public testing::TestWithParam<DomainCase> {};

// What the encoding of the parameters may and may not vary: where it is still the curve, and where a reader
// would have to guess.
TEST_P(SpecifiedDomain, NamesTheCurveOnlyWhenItIsThatCurve) {
    const DomainCase &c = GetParam();
    Group group(c.curve);
    Domain domain = domainOf(group.group);
    c.change(domain, group.group);
    const std::string der = domain.der();
    EXPECT_EQ(pubkey::specified_domain_curve(bytesOf(der), der.size()),
              c.namesTheCurve ? c.curve : MBEDTLS_ECP_DP_NONE);
}

const mbedtls_ecp_group_id kMinus3 = MBEDTLS_ECP_DP_SECP256R1; // a = -3, which mbed TLS stores without A
const mbedtls_ecp_group_id kZeroA = MBEDTLS_ECP_DP_SECP256K1;  // a = 0

// The number without a sign byte: right for the octet strings of a and b, wrong for an INTEGER
// whose top bit is set.
std::string fieldLengthBytes(const mbedtls_ecp_group &group, const mbedtls_mpi &value) {
    return fixed(value, mbedtls_mpi_size(&group.P));
}

// Each row changes one thing in an accepted encoding, so the result can be put down to that
// change. The first two rows change nothing and hold the starting point itself to account, once
// for each way mbed TLS keeps A.
const DomainCase kDomainCases[] = {
    {"AsWritten", kMinus3, [](Domain &, const mbedtls_ecp_group &) {}, true},
    {"AsWrittenZeroA", kZeroA, [](Domain &, const mbedtls_ecp_group &) {}, true},
    {"Version2", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.version = tlv(0x02, "\x02"); }, true},
    {"Version3", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.version = tlv(0x02, "\x03"); }, true},
    {"Version0", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.version = tlv(0x02, std::string(1, '\0')); },
     false},
    {"Version4", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.version = tlv(0x02, "\x04"); }, false},
    {"NoVersion", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.version.clear(); }, false},
    {"PWithoutItsSignByte", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) {
         // The top bit of this prime is set, so without the leading zero the INTEGER reads as a
         // negative number.
         d.fieldId = sequence({primeFieldOid(), tlv(0x02, fieldLengthBytes(g, g.P))});
     },
     false},
    {"PWithANeedlessZero", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) {
         // integerContents already puts one zero in front; a second is not the shortest form,
         // which DER demands.
         d.fieldId = sequence({primeFieldOid(), tlv(0x02, std::string(1, '\0') + integerContents(g.P))});
     },
     false},
    {"CharacteristicTwoField", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) {
         // 1.2.840.10045.1.2
         d.fieldId = sequence({tlv(0x06, "\x2a\x86\x48\xce\x3d\x01\x02"), tlv(0x02, integerContents(g.P))});
     },
     false},
    {"FieldWithMore", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) {
         // A NULL element follows the prime, so the field holds three elements where two belong.
         d.fieldId = sequence({primeFieldOid(), tlv(0x02, integerContents(g.P)), tlv(0x05, "")});
     },
     false},
    {"AWrittenShort", kZeroA,
     [](Domain &d, const mbedtls_ecp_group &g) {
         // Zero as a single byte in place of 32 is still the same number, and a coefficient
         // shorter than the field is accepted.
         d.curve = sequence({tlv(0x04, std::string(1, '\0')), tlv(0x04, fieldLengthBytes(g, g.B))});
     },
     true},
    {"BLongerThanP", kZeroA,
     [](Domain &d, const mbedtls_ecp_group &g) {
         // The value of b is unchanged, but 33 bytes are more than an element of this field has.
         d.curve = sequence(
             {tlv(0x04, fieldLengthBytes(g, g.A)), tlv(0x04, std::string(1, '\0') + fieldLengthBytes(g, g.B))});
     },
     false},
    {"WithSeed", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &) {
         // A BIT STRING starts with its count of unused bits, here 0, followed by the four bytes
         // of the seed.
         d.curve.insert(d.curve.size(), tlv(0x03, std::string(1, '\0') + "seed"));
         // Cuts off the old SEQUENCE header and writes a new one with the right length. Two bytes
         // are the whole header only while the contents stay below 128 bytes; here a and b take
         // 68.
         d.curve = sequence({d.curve.substr(2)});
     },
     true},
    {"SeedAsOctetString", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &) {
         // The same splice as for the proper seed, with the wrong tag as the only difference.
         d.curve.insert(d.curve.size(), tlv(0x04, "seed"));
         d.curve = sequence({d.curve.substr(2)});
     },
     false},
    {"BaseCompressed", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) { d.base = tlv(0x04, pointBytes(g, MBEDTLS_ECP_PF_COMPRESSED)); }, true},
    {"BaseHybrid", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) {
         std::string point = pointBytes(g, MBEDTLS_ECP_PF_UNCOMPRESSED);
         // The hybrid form carries both coordinates like the uncompressed one, but its first byte
         // also tells whether y is even (0x06) or odd (0x07).
         point[0] = static_cast<char>(0x06 + mbedtls_mpi_get_bit(&g.G.Y, 0));
         d.base = tlv(0x04, point);
     },
     false},
    {"BaseAtInfinity", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.base = tlv(0x04, std::string(1, '\0')); },
     false},
    {"BaseCutShort", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) {
         const std::string point = pointBytes(g, MBEDTLS_ECP_PF_UNCOMPRESSED);
         // The TLV length is made from the shortened point, so the encoding itself is well formed
         // and only the point is a byte too short.
         d.base = tlv(0x04, point.substr(0, point.size() - 1));
     },
     false},
    {"BaseAsBitString", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) { d.base = tlv(0x03, pointBytes(g, MBEDTLS_ECP_PF_UNCOMPRESSED)); },
     false},
    {"NoCofactor", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.cofactor.clear(); }, true},
    {"CofactorZero", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &) { d.cofactor = tlv(0x02, std::string(1, '\0')); }, false},
    {"CofactorWithANeedlessZero", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &) { d.cofactor = tlv(0x02, std::string("\0\x01", 2)); }, false},
    {"CofactorMinusOne", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.cofactor = tlv(0x02, "\xff"); }, false},
    {"HashAfterTheCofactor", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &) { d.cofactor += sequence({tlv(0x06, "\x2b\x0e\x03\x02\x1a")}); }, false},
    {"OrderWithoutItsSignByte", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &g) { d.order = tlv(0x02, fixed(g.N, mbedtls_mpi_size(&g.N))); }, false},
    {"ByteAfterTheParameters", kMinus3, [](Domain &d, const mbedtls_ecp_group &) { d.after = std::string(1, '\0'); },
     false},
    {"AnotherCurvesOrder", kMinus3,
     [](Domain &d, const mbedtls_ecp_group &) {
         // This order is also a 256-bit number and properly encoded, so only comparing its value
         // with the curve's own can tell it apart. The bytes are copied out before the group is
         // freed.
         Group other(MBEDTLS_ECP_DP_BP256R1);
         d.order = tlv(0x02, integerContents(other.group.N));
     },
     false},
};

// The names go to GoogleTest unchanged, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Encodings, SpecifiedDomain, testing::ValuesIn(kDomainCases),
                         [](const testing::TestParamInfo<DomainCase> &info) { return std::string(info.param.name); });

// Filters the full list of key kinds, so an elliptic curve added there is tested without a change
// here; RSA kinds have no curve parameters to spell out.
std::vector<KeyKind> curves() {
    std::vector<KeyKind> kinds;
    for (KeyKind kind : sealsign::allKeyKinds())
        if (sealsign::isEllipticCurve(kind))
            kinds.push_back(kind);
    return kinds;
}

// The key written again is the named key, byte for byte, on every curve, in either point encoding and with or
// without the parts that are optional.
TEST(NamedCurveKey, IsTheNamedKeyByteForByte) {
    for (KeyKind curve : curves()) {
        for (const bool compressed : {false, true}) {
            for (const bool withCofactor : {false, true}) {
                SCOPED_TRACE(sealsign::keyKindName(curve) + (compressed ? " compressed" : " uncompressed") +
                             (withCofactor ? " with cofactor" : ""));
                sealsign::ExplicitParameters form;
                form.compressedGenerator = compressed;
                form.withCofactor = withCofactor;
                // Each form has either the seed or the cofactor, so both optional parts are seen
                // present and absent in four forms per curve, not eight.
                form.withSeed = !withCofactor;
                const std::string der = sealsign::base64ToRawDer(sealsign::explicitParametersKeyBase64(curve, form));
                const pubkey::specified_key read = pubkey::read_specified_key(bytesOf(der), der.size());
                EXPECT_TRUE(read.explicit_parameters);
                // The expected bytes come from the same test key in its named form, so a point
                // left compressed or a parameter carried over would show as a difference.
                EXPECT_EQ(std::string(read.named.begin(), read.named.end()),
                          sealsign::TestKey::load(curve).publicKeyDer());
            }
        }
    }
}

// Whatever is cut off, the reading stays inside the bytes and names no curve; the key it belongs to is refused
// as mbed TLS refuses it.
TEST(NamedCurveKey, EveryPrefixIsRefused) {
    const std::string der =
        sealsign::base64ToRawDer(sealsign::explicitParametersKeyBase64(KeyKind::BrainpoolP384r1, false));
    // Runs from the empty input up to one byte short of the key; the whole key is left out because
    // it is accepted.
    for (std::size_t length = 0; length < der.size(); ++length) {
        SCOPED_TRACE(length);
        // A string of its own, not the full key with a smaller length, so a read past the cut does
        // not find the rest of the key there.
        const std::string prefix = der.substr(0, length);
        EXPECT_TRUE(pubkey::read_specified_key(bytesOf(prefix), prefix.size()).named.empty());
        mbedtls_pk_context pk;
        mbedtls_pk_init(&pk);
        // Both readers get the same prefix: the first must name nothing, and the full parse must
        // then fail, not fall back to a partial key.
        EXPECT_NE(pubkey::parse_public_key(&pk, bytesOf(prefix), prefix.size()), 0);
        mbedtls_pk_free(&pk);
    }
}

// Adds no terminating zero. mbed TLS looks for PEM only when the last byte counted is zero, so the
// cases append it themselves.
std::string pemOf(const std::string &der) {
    return "-----BEGIN PUBLIC KEY-----\r\n" + sealsign::rawDerToBase64(der) + "\r\n-----END PUBLIC KEY-----\r\n";
}

struct ParseCase {
    const char *name;
    std::string input; // PEM text with its terminating zero counted, or DER
    // 1 cannot be mistaken for a real code, since mbed TLS reports its errors as negative numbers.
    int mbedTlsCode;   // what mbed TLS gives, or 1: the code mbed TLS gives for the input
    mbedtls_pk_type_t type;
};

// The contract of mbedtls_pk_parse_public_key: the codes of what it refuses, the type of what it reads.
TEST(ParsePublicKey, ReadsAsMbedTlsDoesSaveExplicitParameters) {
    const std::string named = sealsign::TestKey::load(KeyKind::Secp256r1).publicKeyDer();
    const std::string explicitKey =
        sealsign::base64ToRawDer(sealsign::explicitParametersKeyBase64(KeyKind::Secp256r1, false));
    // The same key and curve under the key agreement algorithm, to show that naming the curve
    // leaves the algorithm alone.
    sealsign::ExplicitParameters ecdhForm;
    ecdhForm.keyAgreement = true;
    const std::string explicitEcdh =
        sealsign::base64ToRawDer(sealsign::explicitParametersKeyBase64(KeyKind::Secp256r1, ecdhForm));
    const std::string rsa = sealsign::TestKey::load(KeyKind::Rsa2048).publicKeyDer();
    const ParseCase cases[] = {
        {"named key, DER", named, 0, MBEDTLS_PK_ECKEY},
        {"named key, PEM", pemOf(named) + '\0', 0, MBEDTLS_PK_ECKEY},
        {"RSA key, PEM", pemOf(rsa) + '\0', 0, MBEDTLS_PK_RSA},
        {"explicit key, DER", explicitKey, 0, MBEDTLS_PK_ECKEY},
        {"explicit key, PEM", pemOf(explicitKey) + '\0', 0, MBEDTLS_PK_ECKEY},
        // The algorithm stays as written: a key for key agreement only.
        {"explicit key under id-ecDH", explicitEcdh, 0, MBEDTLS_PK_ECKEY_DH},
        // mbed TLS reads DER only when it is one whole SEQUENCE, and a PEM block's contents up to the key's end.
        {"explicit key and a byte after it, DER", explicitKey + 'x', 1, MBEDTLS_PK_NONE},
        {"explicit key and a byte after it, PEM", pemOf(explicitKey + 'x') + '\0', 0, MBEDTLS_PK_ECKEY},
        {"explicit key inside an RSA PUBLIC KEY block",
         "-----BEGIN RSA PUBLIC KEY-----\r\n" + sealsign::rawDerToBase64(explicitKey) +
             "\r\n-----END RSA PUBLIC KEY-----\r\n" + '\0',
         1, MBEDTLS_PK_NONE},
        {"text", std::string("not a key") + '\0', 1, MBEDTLS_PK_NONE},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        mbedtls_pk_context own;
        mbedtls_pk_init(&own);
        // Run for every case, but its code counts only where the table says 1. For explicit
        // parameters the two parsers may differ, so those cases state the expected 0 themselves.
        const int code = mbedtls_pk_parse_public_key(&own, bytesOf(c.input), c.input.size());
        mbedtls_pk_free(&own);

        mbedtls_pk_context pk;
        mbedtls_pk_init(&pk);
        const int ret = pubkey::parse_public_key(&pk, bytesOf(c.input), c.input.size());
        if (c.mbedTlsCode == 1) {
            // Equal codes alone would also pass if both parsers accepted the input.
            EXPECT_NE(ret, 0);
            EXPECT_EQ(ret, code);
        } else {
            EXPECT_EQ(ret, c.mbedTlsCode);
        }
        // Checked after a refusal too: the context must then still hold no key, so its type is
        // MBEDTLS_PK_NONE.
        EXPECT_EQ(mbedtls_pk_get_type(&pk), c.type);
        // The EC part can be read only from a key of an EC type. The type does not tell which
        // curve was set, so the group is checked as well; all EC keys in the table are on
        // secp256r1.
        if (c.type == MBEDTLS_PK_ECKEY || c.type == MBEDTLS_PK_ECKEY_DH) {
            EXPECT_EQ(mbedtls_pk_ec(pk)->grp.id, MBEDTLS_ECP_DP_SECP256R1);
        }
        mbedtls_pk_free(&pk);
    }
}

} // namespace

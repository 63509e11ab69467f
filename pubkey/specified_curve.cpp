#include "specified_curve.h"

#include <mbedtls/asn1.h>
#include <mbedtls/bignum.h>
#include <mbedtls/oid.h>
#include <mbedtls/pk.h>

#include <cstring>

namespace pubkey {

namespace {

// A run of bytes inside the input.
struct bytes {
    const unsigned char *p = nullptr;
    std::size_t length = 0;
};

// The elements of a SpecifiedECDomain as they stand in the input, before any curve is looked at.
struct specified_domain {
    bytes p, a, b, base, order, cofactor;
    bool has_cofactor = false;
};

class mpi {
public:
    mpi() { mbedtls_mpi_init(&m_value); }
    ~mpi() { mbedtls_mpi_free(&m_value); }
    mpi(const mpi &) = delete;
    mpi &operator=(const mpi &) = delete;
    mbedtls_mpi *get() { return &m_value; }

private:
    mbedtls_mpi m_value;
};

class ecp_group {
public:
    ecp_group() { mbedtls_ecp_group_init(&m_group); }
    ~ecp_group() { mbedtls_ecp_group_free(&m_group); }
    ecp_group(const ecp_group &) = delete;
    ecp_group &operator=(const ecp_group &) = delete;
    mbedtls_ecp_group *get() { return &m_group; }

private:
    mbedtls_ecp_group m_group;
};

class ecp_point {
public:
    ecp_point() { mbedtls_ecp_point_init(&m_point); }
    ~ecp_point() { mbedtls_ecp_point_free(&m_point); }
    ecp_point(const ecp_point &) = delete;
    ecp_point &operator=(const ecp_point &) = delete;
    mbedtls_ecp_point *get() { return &m_point; }

private:
    mbedtls_ecp_point m_point;
};

// The reading functions of mbed TLS take a non-const cursor but only read through it.
unsigned char *cursor(const unsigned char *p) {
    return const_cast<unsigned char *>(p);
}

// One TLV with the given tag inside [*p, end); its contents in out, *p after it.
bool get_value(unsigned char **p, const unsigned char *end, int tag, bytes &out) {
    std::size_t length = 0;
    if (mbedtls_asn1_get_tag(p, end, &length, tag) != 0)
        return false;
    out = {*p, length};
    *p += length;
    return true;
}

// A DER INTEGER that is positive and in its shortest form: no sign bit set, no leading zero byte that is not
// needed to keep the sign bit clear.
bool get_positive_integer(unsigned char **p, const unsigned char *end, bytes &out) {
    if (!get_value(p, end, MBEDTLS_ASN1_INTEGER, out) || out.length == 0)
        return false;
    if ((out.p[0] & 0x80) != 0)
        return false;
    if (out.length > 1 && out.p[0] == 0 && (out.p[1] & 0x80) == 0)
        return false;
    return true;
}

bool same_oid(const bytes &oid, const char *expected, std::size_t expected_length) {
    return oid.length == expected_length && std::memcmp(oid.p, expected, expected_length) == 0;
}

bool read_domain(const unsigned char *parameters, std::size_t length, specified_domain &domain) {
    unsigned char *p = cursor(parameters);
    const unsigned char *const end = parameters + length;
    bytes body;
    if (!get_value(&p, end, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE, body) || p != end)
        return false;
    p = cursor(body.p);
    const unsigned char *const body_end = body.p + body.length;

    // version: ecdpVer1 to ecdpVer3, which differ only in how a seed was used to draw the curve.
    int version = 0;
    if (mbedtls_asn1_get_int(&p, body_end, &version) != 0 || version < 1 || version > 3)
        return false;

    // fieldID: a prime field and its p, nothing else.
    bytes field;
    if (!get_value(&p, body_end, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE, field))
        return false;
    {
        unsigned char *q = cursor(field.p);
        const unsigned char *const field_end = field.p + field.length;
        bytes field_type;
        if (!get_value(&q, field_end, MBEDTLS_ASN1_OID, field_type) ||
            !same_oid(field_type, MBEDTLS_OID_ANSI_X9_62_PRIME_FIELD,
                      MBEDTLS_OID_SIZE(MBEDTLS_OID_ANSI_X9_62_PRIME_FIELD)) ||
            !get_positive_integer(&q, field_end, domain.p) || q != field_end)
            return false;
    }

    // curve: a and b as field elements, and the seed it may have been drawn from.
    bytes curve;
    if (!get_value(&p, body_end, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE, curve))
        return false;
    {
        unsigned char *q = cursor(curve.p);
        const unsigned char *const curve_end = curve.p + curve.length;
        bytes seed;
        if (!get_value(&q, curve_end, MBEDTLS_ASN1_OCTET_STRING, domain.a) ||
            !get_value(&q, curve_end, MBEDTLS_ASN1_OCTET_STRING, domain.b))
            return false;
        if (q != curve_end && !get_value(&q, curve_end, MBEDTLS_ASN1_BIT_STRING, seed))
            return false;
        if (q != curve_end)
            return false;
    }

    if (!get_value(&p, body_end, MBEDTLS_ASN1_OCTET_STRING, domain.base) ||
        !get_positive_integer(&p, body_end, domain.order))
        return false;
    if (p != body_end) {
        if (!get_positive_integer(&p, body_end, domain.cofactor))
            return false;
        domain.has_cofactor = true;
    }
    return p == body_end;
}

// The number the bytes stand for equals value. Lengths are bounded by the caller, so that no input makes a
// large number.
bool equals(const bytes &number, const mbedtls_mpi &value) {
    mpi read;
    return mbedtls_mpi_read_binary(read.get(), number.p, number.length) == 0 &&
           mbedtls_mpi_cmp_mpi(read.get(), &value) == 0;
}

// The base point, in either encoding of SEC 1 (2.3.3), is the group's generator. mbed TLS 2.28 reads only the
// uncompressed form; a compressed one (02 or 03, then x) stands for the point with that x whose y has the
// parity the first byte gives, and so for the generator exactly when x is the generator's and the parities
// agree (the two points with one x have y and p - y, of different parity as p is odd).
bool is_generator(mbedtls_ecp_group &group, const bytes &base, std::size_t field_length) {
    if (base.length == 2 * field_length + 1 && base.p[0] == 0x04) {
        ecp_point point;
        return mbedtls_ecp_point_read_binary(&group, point.get(), base.p, base.length) == 0 &&
               mbedtls_ecp_point_cmp(point.get(), &group.G) == 0;
    }
    if (base.length == field_length + 1 && (base.p[0] == 0x02 || base.p[0] == 0x03)) {
        const bytes x{base.p + 1, field_length};
        return equals(x, group.G.X) && mbedtls_mpi_get_bit(&group.G.Y, 0) == static_cast<int>(base.p[0] - 0x02);
    }
    return false;
}

bool describes(mbedtls_ecp_group &group, const specified_domain &domain) {
    const std::size_t field_length = mbedtls_mpi_size(&group.P);
    if (domain.p.length > field_length + 1 || !equals(domain.p, group.P))
        return false;

    // mbed TLS stores the curves with a = -3 without A and takes a shortcut for them; their a is p - 3.
    mpi a;
    if (group.A.p == nullptr) {
        if (mbedtls_mpi_sub_int(a.get(), &group.P, 3) != 0)
            return false;
    } else if (mbedtls_mpi_copy(a.get(), &group.A) != 0) {
        return false;
    }
    if (domain.a.length > field_length || !equals(domain.a, *a.get()))
        return false;
    if (domain.b.length > field_length || !equals(domain.b, group.B))
        return false;
    if (!is_generator(group, domain.base, field_length))
        return false;
    if (domain.order.length > mbedtls_mpi_size(&group.N) + 1 || !equals(domain.order, group.N))
        return false;
    // Every short Weierstrass curve mbed TLS offers has a group of prime order, the whole curve: cofactor 1.
    return !domain.has_cofactor || (domain.cofactor.length == 1 && domain.cofactor.p[0] == 1);
}

void append_length(std::vector<unsigned char> &out, std::size_t length) {
    if (length < 0x80) {
        out.push_back(static_cast<unsigned char>(length));
        return;
    }
    unsigned char digits[sizeof(std::size_t)];
    std::size_t count = 0;
    for (std::size_t rest = length; rest != 0; rest >>= 8)
        digits[count++] = static_cast<unsigned char>(rest & 0xFF);
    out.push_back(static_cast<unsigned char>(0x80 | count));
    while (count > 0)
        out.push_back(digits[--count]);
}

void append_value(std::vector<unsigned char> &out, unsigned char tag, const std::vector<unsigned char> &contents) {
    out.push_back(tag);
    append_length(out, contents.size());
    out.insert(out.end(), contents.begin(), contents.end());
}

} // namespace

mbedtls_ecp_group_id specified_domain_curve(const unsigned char *parameters, std::size_t length) {
    specified_domain domain;
    if (parameters == nullptr || !read_domain(parameters, length, domain))
        return MBEDTLS_ECP_DP_NONE;
    for (const mbedtls_ecp_curve_info *curve = mbedtls_ecp_curve_list(); curve->grp_id != MBEDTLS_ECP_DP_NONE;
         ++curve) {
        ecp_group group;
        if (mbedtls_ecp_group_load(group.get(), curve->grp_id) != 0 ||
            mbedtls_ecp_get_type(group.get()) != MBEDTLS_ECP_TYPE_SHORT_WEIERSTRASS)
            continue;
        if (describes(*group.get(), domain))
            return curve->grp_id;
    }
    return MBEDTLS_ECP_DP_NONE;
}

specified_key read_specified_key(const unsigned char *der, std::size_t length) {
    if (der == nullptr)
        return {};
    // SubjectPublicKeyInfo ::= SEQUENCE { algorithm AlgorithmIdentifier, subjectPublicKey BIT STRING }
    unsigned char *p = cursor(der);
    bytes spki;
    if (!get_value(&p, der + length, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE, spki))
        return {};
    const unsigned char *const spki_end = spki.p + spki.length;
    p = cursor(spki.p);
    bytes algorithm;
    if (!get_value(&p, spki_end, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE, algorithm))
        return {};
    const unsigned char *const after_algorithm = p;

    // AlgorithmIdentifier ::= SEQUENCE { algorithm OID, parameters }: an EC key's algorithm, then the parameters
    // up to the end.
    p = cursor(algorithm.p);
    const unsigned char *const algorithm_end = algorithm.p + algorithm.length;
    const unsigned char *const oid_start = p;
    bytes oid;
    if (!get_value(&p, algorithm_end, MBEDTLS_ASN1_OID, oid))
        return {};
    const mbedtls_asn1_buf oid_buffer{MBEDTLS_ASN1_OID, oid.length, cursor(oid.p)};
    mbedtls_pk_type_t type = MBEDTLS_PK_NONE;
    if (mbedtls_oid_get_pk_alg(&oid_buffer, &type) != 0 || (type != MBEDTLS_PK_ECKEY && type != MBEDTLS_PK_ECKEY_DH))
        return {};
    if (p == algorithm_end || *p != (MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE))
        return {};
    specified_key key;
    key.explicit_parameters = true;
    const mbedtls_ecp_group_id curve = specified_domain_curve(p, static_cast<std::size_t>(algorithm_end - p));
    if (curve == MBEDTLS_ECP_DP_NONE)
        return key;
    const char *curve_oid = nullptr;
    std::size_t curve_oid_length = 0;
    if (mbedtls_oid_get_oid_by_ec_grp(curve, &curve_oid, &curve_oid_length) != 0)
        return key;

    std::vector<unsigned char> named_algorithm(oid_start, oid.p + oid.length);
    named_algorithm.push_back(MBEDTLS_ASN1_OID);
    append_length(named_algorithm, curve_oid_length);
    named_algorithm.insert(named_algorithm.end(), curve_oid, curve_oid + curve_oid_length);

    std::vector<unsigned char> contents;
    append_value(contents, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE, named_algorithm);
    contents.insert(contents.end(), after_algorithm, spki_end);
    append_value(key.named, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE, contents);
    return key;
}

} // namespace pubkey

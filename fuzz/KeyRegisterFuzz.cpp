// A key register's bytes, read as sealreport --keys and the window read one: refused whole with its bad lines, or
// read into entries that each hold a unit id and a fingerprint of 64 upper-case hex digits, their dates in order.
// Aborts on anything else, and the sanitizers on any fault in the reader or in libcsv.
#include "register/KeyRegister.h"
#include "register/RegisterError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    try {
        const logcheck::KeyRegister keys = logcheck::KeyRegister::parse("fuzz.csv", bytes);
        if (keys.entries().empty())
            std::abort();
        for (const logcheck::RegisterEntry &entry : keys.entries()) {
            if (entry.label.empty() || entry.label.find_first_of("/,") != std::string::npos ||
                entry.fingerprint.size() != 64 ||
                entry.fingerprint.find_first_not_of("0123456789ABCDEF") != std::string::npos || entry.line < 1)
                std::abort();
            if (entry.validFrom && entry.validTo && *entry.validFrom > *entry.validTo)
                std::abort();
        }
    } catch (const logcheck::RegisterError &error) {
        for (const logcheck::RegisterError::BadLine &bad : error.badLines())
            if (bad.line < 0 || bad.text.empty())
                std::abort();
    }
    return 0;
}

// The promise of a green result as an oracle. The input is a charger log template (SignedLogTemplate.h): the
// fuzzer decides what is signed, with the log key or a forger's key, and the text around it. The log is
// processed as the window processes it, the verifier's own code run in-process, and the run aborts when the
// result is green while the rows show text that the log key did not sign, or a signed record twice
// (GreenPromise.h).
//
// SEAL_FUZZ_LONG_LINES=1 lets the template's @P marker pad a record line to the verifier's 100 MiB line limit;
// such an input takes seconds and some hundred MiB, so it is left off while fuzzing.

#include "FuzzingFolder.h"
#include "PropertyRun.h"
#include "SignedLogTemplate.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    enterPrivateFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const LogTemplateSigner signer;
    static const bool longLines = [] {
        const char *value = std::getenv("SEAL_FUZZ_LONG_LINES");
        return value && std::strcmp(value, "1") == 0;
    }();

    const PropertyOutcome outcome =
        runPropertyInput(signer, std::string_view(reinterpret_cast<const char *>(data), size), longLines);
    if (outcome.broken) {
        std::fprintf(stderr, "the promise is broken: %s\n", outcome.broken->c_str());
        std::abort();
    }
    return 0;
}

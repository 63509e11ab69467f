// AddressSanitizer keeps freed memory aside to catch its use after free, by default up to 256 MiB. The targets
// that run the verifier or a Process run free blocks of many sizes, some of them large, on every input; with the
// default the fuzzer's memory grew past its 2 GiB limit within minutes, with 64 MiB it stays near 150 MiB.
// Linked into every target directly, since nothing would pull it out of a library.
extern "C" const char *__asan_default_options() {
    return "quarantine_size_mb=64";
}

// Speed and memory of sealcheck_file, measured against the bare mbed TLS work it cannot avoid.
//
//   verifier_bench [DATA_DIR]
//   verifier_bench loop FILE      (the plain loop alone, for valgrind --tool=callgrind)
//   verifier_bench pair FILE WORKERS [ROUNDS]   (the loop and sealcheck_file in turn: median of paired ratios)
//
// 1. Lines per second on 10,000 P-256 lines, 3,000 P-384 lines, 50,000 RSA-2048 lines and 300 brainpoolP256r1 lines,
// beside a plain loop that makes
//    the same mbed TLS calls per line (parse the PEM key, SHA-256, verify, free) on inputs prepared in
//    memory beforehand, and nothing else.
// 2. One line with a data field of almost 100 MiB: peak resident memory of the verifier, and its time
//    beside reading the file and hashing it with mbed TLS's SHA-256 alone.
// Inputs are signed once by the test signer and kept in DATA_DIR (default: bench-data under the
// current folder). Each figure is the best of several runs.
#include "QuietRun.h"
#include "sealsign/TestKey.h"
#include "text_scan.h"
#include "thread_setting.h"
#include "verifier_exchange.h"

#include <mbedtls/md.h>
#include <mbedtls/pk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string record(unsigned sequence) {
    char text[128];
    std::snprintf(text, sizeof text, "%u/2026-11-30T08:00:00Z/KV42-0017/1/04A1B2C3D4/T%06u/%uWh/%u/0", sequence % 3 + 1,
                  sequence / 3, 1000 + sequence * 10, sequence);
    return text;
}

// A file of signed record lines, made once and kept.
std::string signedFile(const std::string &dir, sealsign::KeyKind kind, unsigned lines) {
    const std::string path = dir + "/" + sealsign::keyKindName(kind) + "-" + std::to_string(lines) + ".log";
    if (fs::exists(path))
        return path;
    std::fprintf(stderr, "signing %u lines with %s ...\n", lines, sealsign::keyKindName(kind).c_str());
    const sealsign::TestKey key = sealsign::TestKey::load(kind);
    std::string text;
    for (unsigned i = 1; i <= lines; ++i)
        text += key.recordLine(record(i)) + "\n";
    std::ofstream(path + ".part", std::ios::binary) << text;
    fs::rename(path + ".part", path);
    return path;
}

struct PreparedLine {
    std::string pem; // with its terminating zero
    std::string data;
    std::vector<unsigned char> signature;
};

std::vector<PreparedLine> prepare(const std::string &path) {
    std::vector<PreparedLine> lines;
    std::istringstream in(readAll(path));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t c1 = line.find(',');
        const std::size_t c2 = line.find(',', c1 + 1);
        PreparedLine p;
        p.pem = exchange::pem_text(line.substr(0, c1));
        p.pem.push_back('\0');
        p.data = line.substr(c1 + 1, c2 - c1 - 1);
        const std::string hex = line.substr(c2 + 1);
        p.signature.resize(hex.size() / 2);
        sealcheck::decode_hex_signature(hex.c_str(), hex.size(), p.signature.data());
        lines.push_back(std::move(p));
    }
    return lines;
}

// The mbed TLS calls the verifier makes for one line, and nothing else.
double plainLoop(const std::vector<PreparedLine> &lines) {
    const auto start = Clock::now();
    int failures = 0;
    for (const PreparedLine &p : lines) {
        mbedtls_pk_context key;
        mbedtls_pk_init(&key);
        unsigned char digest[32];
        failures +=
            mbedtls_pk_parse_public_key(&key, reinterpret_cast<const unsigned char *>(p.pem.data()), p.pem.size()) != 0;
        failures += mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256),
                               reinterpret_cast<const unsigned char *>(p.data.data()), p.data.size(), digest) != 0;
        failures += mbedtls_pk_verify(&key, MBEDTLS_MD_SHA256, digest, 0, p.signature.data(), p.signature.size()) != 0;
        mbedtls_pk_free(&key);
    }
    if (failures != 0)
        std::fprintf(stderr, "plain loop: %d failures\n", failures);
    return seconds(Clock::now() - start);
}

// The verifier on input with SEALCHECK_THREADS set to threads ("" leaves it unset: every CPU).
QuietRun runWithThreads(const std::string &verifier, const std::string &input, const std::string &dataDir,
                        const std::string &threads) {
    if (threads.empty())
        unsetenv("SEALCHECK_THREADS");
    else
        setenv("SEALCHECK_THREADS", threads.c_str(), 1);
    const QuietRun run = runQuietly(verifier, input, dataDir);
    unsetenv("SEALCHECK_THREADS");
    return run;
}

struct Goals {
    double byDefault = 0; // 0: none
    double oneWorker = 0;
    double twoWorkers = 0;
    double sixWorkers = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// pairedRatios: each round's run over the same round's loop; their median is steadier than the best of each
// on a machine shared with other work, where a run and a loop are disturbed at different moments.
void printRatio(const char *label, unsigned count, double seconds, double loopSeconds, double oneWorkerSeconds,
                double goal, const std::vector<double> &pairedRatios) {
    std::printf("    %-26s %8.0f lines/s, ratio %.3f, median of paired runs %.3f", label, count / seconds,
                seconds / loopSeconds, median(pairedRatios));
    if (goal > 0)
        std::printf(" (goal <= %.2f)", goal);
    if (oneWorkerSeconds > 0)
        std::printf(", %.2f times 1 worker", oneWorkerSeconds / seconds);
    std::printf("\n");
}

void compareWithPlainLoop(const std::string &verifier, const std::string &dataDir, sealsign::KeyKind kind,
                          unsigned count, int rounds, const Goals &goals) {
    const std::string input = fs::absolute(signedFile(dataDir, kind, count)).string();
    const std::vector<PreparedLine> lines = prepare(input);
    constexpr int settingCount = 4;
    const char *settings[settingCount] = {"", "1", "2", "6"};
    double bestLoop = 1e9;
    double best[settingCount] = {1e9, 1e9, 1e9, 1e9};
    std::vector<double> paired[settingCount];
    int status = 0;
    for (int round = 0; round < rounds; ++round) {
        const double loop = plainLoop(lines);
        bestLoop = std::min(bestLoop, loop);
        for (int i = 0; i < settingCount; ++i) {
            const QuietRun run = runWithThreads(verifier, input, dataDir, settings[i]);
            best[i] = std::min(best[i], run.wallSeconds);
            paired[i].push_back(run.wallSeconds / loop);
            status = std::max(status, run.status);
        }
    }
    std::printf("%-15s %6u lines  plain loop %8.0f lines/s (%.2f s)  (exit %d)\n", sealsign::keyKindName(kind).c_str(),
                count, count / bestLoop, bestLoop, status);
    char label[64];
    std::snprintf(label, sizeof label, "default (%u CPUs):", sealcheck::available_cpus());
    printRatio(label, count, best[0], bestLoop, best[1], goals.byDefault, paired[0]);
    printRatio("SEALCHECK_THREADS=1:", count, best[1], bestLoop, 0, goals.oneWorker, paired[1]);
    printRatio("SEALCHECK_THREADS=2:", count, best[2], bestLoop, best[1], goals.twoWorkers, paired[2]);
    printRatio("SEALCHECK_THREADS=6:", count, best[3], bestLoop, best[1], goals.sixWorkers, paired[3]);
}

// Reading the file and hashing it, the least any check of it must do.
double readAndHash(const std::string &path) {
    const auto start = Clock::now();
    std::FILE *in = std::fopen(path.c_str(), "rb");
    mbedtls_md_context_t md;
    mbedtls_md_init(&md);
    mbedtls_md_setup(&md, mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), 0);
    mbedtls_md_starts(&md);
    std::vector<unsigned char> buffer(1 << 20);
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        mbedtls_md_update(&md, buffer.data(), n);
    unsigned char digest[32];
    mbedtls_md_finish(&md, digest);
    mbedtls_md_free(&md);
    std::fclose(in);
    return seconds(Clock::now() - start);
}

void hugeLine(const std::string &verifier, const std::string &dataDir, int rounds) {
    // The line buffer holds 104,857,599 characters; the data field leaves room for key and signature.
    const std::size_t dataSize = exchange::line_buffer_size - 1024;
    const std::string path = fs::absolute(dataDir + "/huge-line.log").string();
    const sealsign::TestKey key = sealsign::TestKey::load(sealsign::KeyKind::Secp256r1);
    if (!fs::exists(path)) {
        std::string data(dataSize, 'x');
        const std::string head = "1/2026-11-30T08:00:00Z/KV42-0017/1/04A1B2C3D4/T000001/1000Wh/1/0/";
        data.replace(0, head.size(), head);
        std::ofstream(path, std::ios::binary) << key.recordLine(data) << "\n";
    }
    double bestHash = 1e9;
    QuietRun best;
    best.wallSeconds = 1e9;
    for (int round = 0; round < rounds; ++round) {
        bestHash = std::min(bestHash, readAndHash(path));
        malloc_trim(0);
        const QuietRun run = runQuietly(verifier, path, dataDir);
        if (run.wallSeconds < best.wallSeconds)
            best = run;
    }
    std::printf("one line, %zu-byte data field: sealcheck_file %.3f s, peak RSS %.1f MiB (goal <= 120) (exit %d); "
                "read + SHA-256 alone %.3f s; ratio %.2f\n",
                dataSize, best.wallSeconds, best.maxResidentKiB / 1024.0, best.status, bestHash,
                best.wallSeconds / bestHash);
}

// 1 GiB of random bytes: lines of every length and mostly garbage, none of which may pile up in memory.
void randomBytes(const std::string &verifier, const std::string &dataDir) {
    const std::string path = fs::absolute(dataDir + "/random-1GiB.bin").string();
    if (!fs::exists(path)) {
        std::ofstream out(path + ".part", std::ios::binary);
        std::mt19937_64 random(20261215);
        std::vector<std::uint64_t> block(1 << 17);
        for (int i = 0; i < 1024; ++i) {
            for (std::uint64_t &word : block)
                word = random();
            out.write(reinterpret_cast<const char *>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
        out.close();
        fs::rename(path + ".part", path);
    }
    malloc_trim(0);
    const QuietRun run = runQuietly(verifier, path, dataDir);
    std::printf("1 GiB of random bytes: sealcheck_file %.3f s, peak RSS %.1f MiB (goal <= 64) (exit %d)\n",
                run.wallSeconds, run.maxResidentKiB / 1024.0, run.status);
}

// "pair FILE WORKERS [ROUNDS]": the plain loop and sealcheck_file with SEALCHECK_THREADS=WORKERS in turn on FILE, in
// a temporary folder, and the median of the rounds' ratios (run over the same round's loop).
int pairedRuns(const std::string &verifier, const std::string &file, const std::string &workers, int rounds) {
    const std::string input = fs::absolute(file).string();
    const std::vector<PreparedLine> lines = prepare(input);
    char folder[] = "/tmp/verifier-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    std::vector<double> ratios, runs, loops;
    int status = 0;
    for (int round = 0; round < rounds; ++round) {
        loops.push_back(plainLoop(lines));
        const QuietRun run = runWithThreads(verifier, input, folder, workers);
        runs.push_back(run.wallSeconds);
        ratios.push_back(run.wallSeconds / loops.back());
        status = std::max(status, run.status);
    }
    fs::remove_all(folder);
    std::printf("%s, %zu lines, SEALCHECK_THREADS=%s, %d paired runs: ratio median %.3f (lowest %.3f, highest %.3f); "
                "sealcheck_file median %.3f s, loop median %.3f s (exit %d)\n",
                file.c_str(), lines.size(), workers.c_str(), rounds, median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                median(runs), median(loops), status);
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    // "loop FILE": the plain loop alone, once, so an instruction counter can compare it with the verifier.
    if (argc == 3 && std::string(argv[1]) == "loop") {
        const std::vector<PreparedLine> lines = prepare(argv[2]);
        std::printf("%zu lines in %.3f s\n", lines.size(), plainLoop(lines));
        return 0;
    }
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "pair") {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0)
            return 1;
        self[n] = '\0';
        return pairedRuns((fs::path(self).parent_path() / "sealcheck_file").string(), argv[2], argv[3],
                          argc == 5 ? std::max(1, std::atoi(argv[4])) : 7);
    }
    const std::string dataDir = argc > 1 ? argv[1] : "bench-data";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    fs::create_directories(dataDir);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = '\0';
    const std::string verifier = (fs::path(self).parent_path() / "sealcheck_file").string();
    if (!fs::exists(verifier)) {
        std::fprintf(stderr, "no sealcheck_file beside this program\n");
        return 1;
    }
    // Memory first: a child's peak resident memory starts from what this process holds when it forks, and
    // the prepared lines of the comparisons leave memory behind.
    hugeLine(verifier, dataDir, rounds);
    randomBytes(verifier, dataDir);
    // The goals with 2 and 6 workers hold on a machine with at least that many CPUs to spare.
    compareWithPlainLoop(verifier, dataDir, sealsign::KeyKind::Secp256r1, 10000, rounds, {0.32, 0.47, 0.20, 0.08});
    compareWithPlainLoop(verifier, dataDir, sealsign::KeyKind::Secp384r1, 3000, rounds, {0, 0.55, 0.20, 0.08});
    compareWithPlainLoop(verifier, dataDir, sealsign::KeyKind::Rsa2048, 50000, rounds, {0.4, 0.7, 0.36, 0.124});
    compareWithPlainLoop(verifier, dataDir, sealsign::KeyKind::BrainpoolP256r1, 300, rounds, {0.6, 0.45, 0, 0});
    return 0;
}

#include "FuzzingFolder.h"

#include "files/PrivateFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace logcheck;

namespace {

// Removed with what is in it when the process exits normally.
std::optional<PrivateFolder> &folder() {
    static std::optional<PrivateFolder> made;
    return made;
}

// From "/work", "corpus" becomes "/work/corpus". An empty path stays empty instead of turning into
// the starting folder.
std::string absolute(const std::string &start, std::string_view path) {
    if (path.empty() || path.front() == '/')
        return std::string(path);
    return start + "/" + std::string(path);
}

// libFuzzer's flags whose value is a path, or a comma-separated list of paths.
constexpr std::string_view pathFlags[] = {
    "-dict=",         "-artifact_prefix=",   "-exact_artifact_path=", "-merge_control_file=",
    "-features_dir=", "-close_fd_mask_file="};
constexpr std::string_view pathListFlag = "-seed_inputs=";

std::string absoluteArgument(const std::string &start, std::string_view arg) {
    if (arg.empty())
        return std::string(arg);
    if (arg.front() != '-')
        return absolute(start, arg);
    for (std::string_view flag : pathFlags)
        if (arg.starts_with(flag))
            return std::string(flag) + absolute(start, arg.substr(flag.size()));
    if (arg.starts_with(pathListFlag) && !arg.substr(pathListFlag.size()).starts_with("@")) {
        std::string out(pathListFlag);
        std::string_view list = arg.substr(pathListFlag.size());
        // Entries are made absolute one at a time: from "/work", "a,/b" becomes "/work/a,/b". At
        // the last entry comma is npos, and substr takes the rest of the list.
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            out += absolute(start, list.substr(0, comma));
            if (comma == std::string_view::npos)
                break;
            out += ',';
            list.remove_prefix(comma + 1);
        }
        return out;
    }
    return std::string(arg);
}

} // namespace

void enterPrivateFolder(int *argc, char ***argv) {
    if (folder())
        return;
    std::error_code error;
    const std::string start = std::filesystem::current_path(error).string();
    if (error) {
        std::perror("sealfuzz: current folder");
        std::abort();
    }

    // libFuzzer's -fork and -jobs start the program again by argv[0], from this process's folder, which is about to
    // change, and libFuzzer refuses an argv[0] changed here: a program started by a relative path starts itself
    // again by its absolute one, with the same arguments and environment. A bare name was found on PATH and stays.
    const std::string_view program = (*argv)[0];
    if (program.find('/') != std::string_view::npos && program.front() != '/') {
        std::string again = absolute(start, program);
        std::vector<char *> again_argv(*argv, *argv + *argc);
        again_argv[0] = again.data();
        again_argv.push_back(nullptr);
        execv(again.c_str(), again_argv.data());
        std::perror("sealfuzz: starting again by an absolute path");
    }

    // The rewritten arguments live as long as the process, as libFuzzer expects of argv.
    static std::vector<std::string> rewritten;
    static std::vector<char *> pointers;
    bool artifactPrefixGiven = false;
    for (int i = 0; i < *argc; ++i) {
        const std::string_view arg = (*argv)[i];
        artifactPrefixGiven =
            artifactPrefixGiven || arg.starts_with("-artifact_prefix=") || arg.starts_with("-exact_artifact_path=");
        rewritten.push_back(i == 0 ? std::string(arg) : absoluteArgument(start, arg));
    }
    if (!artifactPrefixGiven)
        rewritten.push_back("-artifact_prefix=" + start + "/");
    for (std::string &arg : rewritten)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(rewritten.size());
    *argv = pointers.data();

    // The verifier's own code, run in-process, writes out.log in the current folder: this process enters the
    // folder once and stays there.
    try {
        folder().emplace("sealfuzz");
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "sealfuzz: private folder: %s\n", failure.what());
        std::abort();
    }
    if (chdir(folder()->path().c_str()) != 0) {
        std::perror("sealfuzz: private folder");
        std::abort();
    }
}

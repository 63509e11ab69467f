// sealsign: writes fixtures for the verifier, signed with the built-in TEST keys.
#include "sealsign/KeyGenerator.h"
#include "sealsign/KeyKind.h"
#include "sealsign/TestKey.h"

#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum Option : unsigned { OptKey = 1u << 0, OptSeed = 1u << 1, OptUpper = 1u << 2 };

struct Options {
    unsigned given = 0;
    sealsign::KeyKind key = sealsign::KeyKind::Rsa2048;
    std::string seed;
    bool upperCase = false;
};

struct Command {
    std::string_view name;
    std::string_view synopsis;
    std::string_view summary;
    unsigned required;
    unsigned allowed;
    std::function<int(const Options &)> run;
};

int runLines(const Options &options) {
    const sealsign::TestKey key = sealsign::TestKey::load(options.key);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            std::cout << key.recordLine(line, options.upperCase);
        }
        std::cout << '\n';
    }
    if (std::cin.bad()) {
        throw std::runtime_error("sealsign: cannot read standard input");
    }
    return kExitOk;
}

int runPubkey(const Options &options) {
    std::cout << sealsign::TestKey::load(options.key).publicKeyBase64() << '\n';
    return kExitOk;
}

int runGenkey(const Options &options) {
    std::cout << sealsign::generatePrivateKeyPem(options.key, options.seed);
    return kExitOk;
}

const std::vector<Command> &commands() {
    static const std::vector<Command> all = {
        {"lines", "--key NAME [--upper]",
         "sign each line of standard input (LF or CR LF ends) and write one KEY,DATA,SIGHEX line\n"
         "      per input line; an empty line stays empty",
         OptKey, OptKey | OptUpper, runLines},
        {"pubkey", "--key NAME", "print the KEY field (base64 DER public key)", OptKey, OptKey, runPubkey},
        {"genkey", "--key NAME --seed TEXT",
         "print a new PEM private key drawn only from TEXT (how the built-in keys were made)", OptKey | OptSeed,
         OptKey | OptSeed, runGenkey},
    };
    return all;
}

void printHelp(std::ostream &out) {
    out << "Usage: sealsign COMMAND [OPTIONS]\n"
           "Writes signed record lines with built-in TEST keys. These keys are public; never trust them.\n\n"
           "Commands:\n";
    for (const Command &command : commands()) {
        out << "  " << command.name << ' ' << command.synopsis << "\n      " << command.summary << '\n';
    }
    out << "\nOptions:\n"
           "  --key NAME    test key:";
    for (sealsign::KeyKind kind : sealsign::allKeyKinds()) {
        out << ' ' << sealsign::keyKindName(kind);
    }
    out << "\n"
           "  --seed TEXT   seed text for genkey\n"
           "  --upper       write the signature's hex digits in upper case\n"
           "  --help        show this help\n\n"
           "Exit status: 0 success, 1 failure, 2 wrong command line.\n";
}

const Command &findCommand(std::string_view name) {
    for (const Command &command : commands()) {
        if (command.name == name) {
            return command;
        }
    }
    throw UsageError("unknown command '" + std::string(name) + "'");
}

std::string_view optionName(unsigned option) {
    switch (option) {
    case OptKey:
        return "--key";
    case OptSeed:
        return "--seed";
    default:
        return "--upper";
    }
}

Options parseOptions(const Command &command, const std::vector<std::string_view> &args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        auto takeValue = [&]() -> std::string_view {
            if (inlineValue) {
                return *inlineValue;
            }
            if (i + 1 >= args.size()) {
                throw UsageError("option " + std::string(arg) + " needs a value");
            }
            return args[++i];
        };
        unsigned option = 0;
        if (arg == "--key") {
            option = OptKey;
            const std::string_view name = takeValue();
            const std::optional<sealsign::KeyKind> kind = sealsign::keyKindFromName(name);
            if (!kind) {
                throw UsageError("unknown key '" + std::string(name) + "'");
            }
            options.key = *kind;
        } else if (arg == "--seed") {
            option = OptSeed;
            options.seed = takeValue();
        } else if (arg == "--upper" && !inlineValue) {
            option = OptUpper;
            options.upperCase = true;
        } else {
            throw UsageError("unexpected argument '" + std::string(args[i]) + "'");
        }
        if ((command.allowed & option) == 0) {
            throw UsageError(std::string(optionName(option)) + " does not apply to " + std::string(command.name));
        }
        if ((options.given & option) != 0) {
            throw UsageError(std::string(optionName(option)) + " given twice");
        }
        options.given |= option;
    }
    for (unsigned option : {OptKey, OptSeed, OptUpper}) {
        if ((command.required & option) != 0 && (options.given & option) == 0) {
            throw UsageError(std::string(command.name) + " needs " + std::string(optionName(option)));
        }
    }
    return options;
}

} // namespace

int main(int argc, char **argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            printHelp(std::cout);
            return std::cout.flush() ? kExitOk : kExitFailure;
        }
    }
    try {
        if (args.empty()) {
            throw UsageError("no command given");
        }
        const Command &command = findCommand(args.front());
        const Options options = parseOptions(command, {args.begin() + 1, args.end()});
        const int status = command.run(options);
        if (!std::cout.flush()) {
            std::cerr << "sealsign: cannot write standard output\n";
            return kExitFailure;
        }
        return status;
    } catch (const UsageError &error) {
        std::cerr << "sealsign: " << error.what() << "\nTry 'sealsign --help'.\n";
        return kExitUsage;
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return kExitFailure;
    }
}

// sealsign: writes fixtures for the verifier, signed with the built-in TEST keys.
#include "sealsign/ChargerLog.h"
#include "sealsign/KeyGenerator.h"
#include "sealsign/KeyKind.h"
#include "sealsign/LogOptions.h"
#include "sealsign/SampleLogs.h"
#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include <charconv>
#include <exception>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// These values are part of the command's interface and are listed at the end of the help text;
// change both together.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A mistake in the command line. main tells it from other failures by this type, puts the program
// name in front of the text and exits with kExitUsage, so messages thrown with it carry no prefix
// of their own.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One bit for each option, so that sets of them fit in an unsigned: what a command allows, what it
// requires and what was given. A new option needs a bit here, a row in kOptionInfos, a place in
// some command's allowed mask, a case in parseOptions and a line in printHelp.
enum Option : unsigned {
    OptKey = 1u << 0,
    OptSeed = 1u << 1,
    OptUpper = 1u << 2,
    OptRecords = 1u << 3,
    OptEvents = 1u << 4,
    OptCount = 1u << 5,
    OptFlip = 1u << 6,
    OptDrop = 1u << 7,
    OptWrongKey = 1u << 8,
    OptLineEnds = 1u << 9,
    OptNoFinalNewline = 1u << 10,
    OptHeader = 1u << 11,
    OptSigned = 1u << 12,
    OptTail = 1u << 13,
    OptAppend = 1u << 14,
    OptRecordOnKeyLine = 1u << 15,
    OptKeyOnEveryRecord = 1u << 16,
    OptCopy = 1u << 17,
    OptSet = 1u << 18,
    OptKeyPrefix = 1u << 19,
    OptFooterKey = 1u << 20,
    OptMerge = 1u << 21,
    OptMergeBlank = 1u << 22,
    OptMoveBreak = 1u << 23,
    OptExplicitParameters = 1u << 24,
};

// How parseOptions reads one option. Without repeatable a second use is an error; the repeatable
// ones append to a list, so no earlier value is lost.
struct OptionInfo {
    Option option;
    std::string_view name;
    bool takesValue;
    bool repeatable;
};

// Searched by name in parseOptions and by bit in optionName. The row order also decides which
// option is reported when several required ones are missing.
constexpr OptionInfo kOptionInfos[] = {
    {OptKey, "--key", true, false},
    {OptSeed, "--seed", true, false},
    {OptUpper, "--upper", false, false},
    {OptRecords, "--records", true, false},
    {OptEvents, "--events", true, false},
    {OptCount, "--count", true, false},
    {OptFlip, "--flip", true, true},
    {OptDrop, "--drop", true, true},
    {OptWrongKey, "--wrong-key", true, false},
    {OptLineEnds, "--line-ends", true, false},
    {OptNoFinalNewline, "--no-final-newline", false, false},
    {OptHeader, "--header", true, false},
    {OptSigned, "--signed", true, false},
    {OptTail, "--tail", true, false},
    {OptAppend, "--append", true, true},
    {OptRecordOnKeyLine, "--record-on-key-line", false, false},
    {OptKeyOnEveryRecord, "--key-on-every-record", false, false},
    {OptCopy, "--copy", true, true},
    {OptSet, "--set", true, true},
    {OptKeyPrefix, "--key-prefix", true, false},
    {OptFooterKey, "--footer-key", false, false},
    {OptMerge, "--merge", true, true},
    {OptMergeBlank, "--merge-blank", true, true},
    {OptMoveBreak, "--move-break", true, true},
    {OptExplicitParameters, "--explicit-parameters", true, false},
};

// The options both log commands share. Those that suit just one of them, such as --copy or
// --merge, are added in that command's entry in commands().
constexpr unsigned kLogOptions = OptKey | OptUpper | OptCount | OptFlip | OptDrop | OptWrongKey | OptLineEnds |
                                 OptNoFinalNewline | OptHeader | OptTail | OptAppend | OptRecordOnKeyLine | OptSet |
                                 OptKeyPrefix | OptFooterKey;

std::string_view optionName(Option option) {
    for (const OptionInfo &info : kOptionInfos) {
        if (info.option == option) {
            return info.name;
        }
    }
    return "?";
}

// The parsed command line, filled by parseOptions and then only read by the run functions.
struct Options {
    // The Option bits seen. This tells an absent option from one given its default value: --count
    // 0 leaves count at 0, yet it still counts as a source of entries.
    unsigned given = 0;
    // The initial value is never acted on, since every command lists --key as required.
    sealsign::KeyKind key = sealsign::KeyKind::Rsa2048;
    std::string seed;
    bool upperCase = false;
    // Three options can share this field because checkOneSource refuses a command line with more
    // than one of them before the path is read.
    std::string inputPath; // --records, --events or --signed; "-" is standard input
    int count = 0;
    sealsign::LogOptions log;
    // pubkey --explicit-parameters: whether the base point is written compressed.
    bool compressedGenerator = false;
};

// One subcommand. Each bit in required must also be in allowed, because parseOptions turns down an
// option that is not allowed before it records it as given.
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
        // Only one CR is removed, as part of a CR LF end. Left in place it would become part of
        // the signed data.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            std::cout << key.recordLine(line, options.upperCase);
        }
        // Written for empty lines too, so output line n belongs to input line n. A last input line
        // without a line end gets one here.
        std::cout << '\n';
    }
    // The loop also stops at the ordinary end of input, which sets eofbit and failbit; badbit
    // alone marks a read error.
    if (std::cin.bad()) {
        throw std::runtime_error("sealsign: cannot read standard input");
    }
    return kExitOk;
}

int runPubkey(const Options &options) {
    // Set by parseOptions for --explicit-parameters, in which case the finished key text is
    // printed and the named form is not built.
    if (options.log.keyText) {
        std::cout << *options.log.keyText << '\n';
        return kExitOk;
    }
    std::cout << sealsign::TestKey::load(options.key).publicKeyBase64() << '\n';
    return kExitOk;
}

int runGenkey(const Options &options) {
    // Printed just as returned, with no line end added here, unlike the base64 text of pubkey.
    std::cout << sealsign::generatePrivateKeyPem(options.key, options.seed);
    return kExitOk;
}

// Whole lines of a text file (or of standard input for "-"): a line ends at LF or CR LF, a final line end adds no
// line, and empty lines are kept, since an empty event line means something to the window.
std::vector<std::string> readLines(const std::string &path) {
    // Declared outside the if, since in may point to it until the function returns.
    std::ifstream file;
    std::istream *in = &std::cin;
    if (path != "-") {
        // Binary mode keeps the platform from translating line ends, so the CR handling below sees
        // the bytes of the file.
        file.open(path, std::ios::binary);
        if (!file) {
            throw std::runtime_error("sealsign: cannot open " + path);
        }
        in = &file;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(*in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Moving from line is fine here, as getline clears the string before it fills it again.
        lines.push_back(std::move(line));
    }
    // A read error must not pass for the end of the file, or a shortened log would be signed as if
    // it were whole.
    if (in->bad()) {
        throw std::runtime_error("sealsign: cannot read " + (path == "-" ? std::string("standard input") : path));
    }
    return lines;
}

// Exactly one source of entries: one of the input options, or --count.
void checkOneSource(const Options &options, std::initializer_list<Option> inputs) {
    std::string names;
    int given = 0;
    for (Option input : inputs) {
        names += std::string(optionName(input)) + ", ";
        given += (options.given & input) != 0 ? 1 : 0;
    }
    // Counted with the inputs, so both none and two are refused: --records with --count gives 2,
    // no source at all gives 0. For a transaction log the message then reads "give exactly one of
    // --records, --signed, --count".
    given += (options.given & OptCount) != 0 ? 1 : 0;
    if (given != 1) {
        throw UsageError("give exactly one of " + names + "--count");
    }
}

// Damage that cannot apply is a slip on the command line, so it is told as one, before any slow signing.
void checkDamage(const Options &options, std::size_t entryCount, std::string_view what) {
    // The first entry spells out std::pair because it fixes the element type that the braced
    // entries after it convert to. The pairs hold pointers, so the index lists are not copied.
    for (const auto &[indices, name] : {std::pair{&options.log.damage.flip, "--flip"},
                                        {&options.log.damage.drop, "--drop"},
                                        {&options.log.forgery.copy, "--copy"}}) {
        for (std::size_t index : *indices) {
            // Indices refer to the entries as read or made up, before anything is dropped. With 3
            // entries, 2 is the last valid index and 3 is refused; with no entries every index is
            // refused.
            if (index >= entryCount) {
                throw UsageError(std::string(name) + " " + std::to_string(index) + ": the log has " +
                                 std::to_string(entryCount) + " " + std::string(what) + " (indices count from 0)");
            }
        }
    }
    // Signing with the key that the key line names would give a signature that verifies, so the
    // option would do no damage.
    if (options.log.damage.wrongKey == options.key) {
        throw UsageError("--wrong-key must name a key other than --key");
    }
}

// Lines "DATA,SIGHEX" as a transaction log holds them, split at the last comma.
std::vector<sealsign::SignedRecord> signedRecordsFrom(const std::vector<std::string> &lines) {
    std::vector<sealsign::SignedRecord> records;
    records.reserve(lines.size());
    for (const std::string &line : lines) {
        // The data may hold commas while hex digits do not, so the last comma is the one that
        // separates: "a,b,3045" gives the data "a,b" and the signature "3045". An empty line has
        // no comma and is an error here, although readLines keeps it.
        const std::size_t comma = line.rfind(',');
        if (comma == std::string::npos) {
            throw std::runtime_error("sealsign: signed record line without a comma: '" + line + "'");
        }
        records.push_back({line.substr(0, comma), line.substr(comma + 1)});
    }
    return records;
}

// Two routes to the same log. With --signed the signatures are taken from the input as they stand;
// otherwise the lines are plain data from a file or from sampleTransactionRecords. Both go through
// checkDamage before transactionLog is called.
int runTransactionLog(const Options &options) {
    checkOneSource(options, {OptRecords, OptSigned});
    const sealsign::TestKey key = sealsign::TestKey::load(options.key);
    if ((options.given & OptSigned) != 0) {
        // parseOptions cannot catch this pair: both options are allowed for the command and clash
        // only with --signed. Both act while signing, which does not happen on this route.
        if ((options.given & (OptWrongKey | OptUpper)) != 0) {
            throw UsageError("--wrong-key and --upper do not apply to --signed: the records are signed already");
        }
        const std::vector<sealsign::SignedRecord> records = signedRecordsFrom(readLines(options.inputPath));
        checkDamage(options, records.size(), "records");
        std::cout << sealsign::transactionLog(key, records, options.log);
        return kExitOk;
    }
    const std::vector<std::string> records = (options.given & OptRecords) != 0
                                                 ? readLines(options.inputPath)
                                                 : sealsign::sampleTransactionRecords(options.count);
    checkDamage(options, records.size(), "records");
    std::cout << sealsign::transactionLog(key, records, options.log);
    return kExitOk;
}

int runEventLog(const Options &options) {
    // Has to precede the choice of source below, which takes a missing --events to mean that
    // --count was given.
    checkOneSource(options, {OptEvents});
    const std::vector<std::string> events =
        (options.given & OptEvents) != 0 ? readLines(options.inputPath) : sealsign::sampleEvents(options.count);
    checkDamage(options, events.size(), "events");
    std::cout << sealsign::eventLog(sealsign::TestKey::load(options.key), events, options.log);
    return kExitOk;
}

// The table that drives findCommand, parseOptions and printHelp, so a new entry here is enough to
// make a command known and listed in the help. It is built on the first call and never changes, so
// references to its entries stay valid until the program ends.
const std::vector<Command> &commands() {
    static const std::vector<Command> all = {
        {"lines", "--key NAME [--upper]",
         "sign each line of standard input (LF or CR LF ends) and write one KEY,DATA,SIGHEX line\n"
         "      per input line; an empty line stays empty",
         OptKey, OptKey | OptUpper, runLines},
        {"pubkey", "--key NAME [--explicit-parameters uncompressed|compressed]",
         "print the KEY field (base64 DER public key); an EC key with its curve written out as explicit\n"
         "      parameters, the base point in the form given, instead of named",
         OptKey, OptKey | OptExplicitParameters, runPubkey},
        {"genkey", "--key NAME --seed TEXT",
         "print a new PEM private key drawn only from TEXT (how the built-in keys were made)", OptKey | OptSeed,
         OptKey | OptSeed, runGenkey},
        {"transaction-log",
         "--key NAME (--records FILE|- | --signed FILE|- | --count N) [--flip INDEX]...\n"
         "      [--drop INDEX]... [--wrong-key NAME] [--line-ends lf|crlf|cr] [--no-final-newline]\n"
         "      [--header TEXT] [--upper] [FORGERY OPTIONS]",
         "write a transaction log: header line, key line \"KEY,\", one \"DATA,SIGHEX\" line per record;\n"
         "      records come one per line from FILE (- for standard input), or signed already as the\n"
         "      DATA,SIGHEX lines of another log (--signed), or are made up (--count)",
         OptKey, kLogOptions | OptRecords | OptSigned | OptKeyOnEveryRecord | OptCopy | OptExplicitParameters,
         runTransactionLog},
        {"event-log",
         "--key NAME (--events FILE|- | --count N) [--flip INDEX]... [--drop INDEX]...\n"
         "      [--wrong-key NAME] [--line-ends lf|crlf|cr] [--no-final-newline] [--header TEXT] [--upper]\n"
         "      [FORGERY OPTIONS]",
         "write an event log: header line, key line \"KEY,\", the event lines, then \",SIGHEX\" signing\n"
         "      all event lines joined; events come one per line from FILE (- for standard input) or are\n"
         "      made up (--count)",
         OptKey, kLogOptions | OptEvents | OptMerge | OptMergeBlank | OptMoveBreak | OptExplicitParameters,
         runEventLog},
    };
    return all;
}

// Commands, key names and the default headers come from the tables and constants in use, so they
// follow the code. The option descriptions are plain text and must be edited by hand.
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
           "Log options (transaction-log, event-log):\n"
           "  --records FILE, --events FILE\n"
           "                take the records (events) one per line from FILE, - for standard input; a line\n"
           "                ends at LF or CR LF, empty lines are kept\n"
           "  --signed FILE take records signed already, one DATA,SIGHEX line each (lines 3 on of a\n"
           "                transaction log; - for standard input): a large log is signed once and its\n"
           "                damaged variants made from it in a moment. Not with --wrong-key or --upper\n"
           "  --count N     make up N plausible records (start/status/commit) or events, numbered from 1\n"
           "  --flip INDEX  after signing, change the last letter or digit of record (event) INDEX\n"
           "  --drop INDEX  after signing, leave record (event) INDEX out of the file\n"
           "                INDEX counts from 0; --flip and --drop may be given several times\n"
           "  --wrong-key NAME\n"
           "                sign with test key NAME; the key line still carries --key\n"
           "  --line-ends lf|crlf|cr\n"
           "                line ends of the file (default lf)\n"
           "  --no-final-newline\n"
           "                no line end after the last line\n"
           "  --explicit-parameters uncompressed|compressed\n"
           "                write the key line's EC key with its curve as explicit parameters, the base\n"
           "                point in the form given, instead of named (also for pubkey)\n"
           "  --header TEXT line 1 of the file (default \""
        << sealsign::kTransactionLogHeader << "\" or \"" << sealsign::kEventLogHeader
        << "\")\n\n"
           "Forgery options: forms a charger never writes, where a valid signature stands beside text it does not\n"
           "cover (for tests that such logs are refused):\n"
           "  --tail TEXT   append TEXT to the log's last line (\",\" makes the verifier ignore what follows)\n"
           "  --append LINE write LINE, unsigned, after the log's last line; may be given several times\n"
           "  --record-on-key-line\n"
           "                the key line carries a signed record, \"KEY,DATA,SIGHEX,\": record 0 of a\n"
           "                transaction log, or an event log's whole record (its lines then stay out)\n"
           "  --key-on-every-record\n"
           "                transaction-log: empty key line, every record line \"KEY,DATA,SIGHEX\"\n"
           "  --copy INDEX  transaction-log: write record INDEX once more after the last record\n"
           "  --key-prefix TEXT\n"
           "                write TEXT on the key line before the key; \\0, \\v, \\t and \\\\ stand for NUL,\n"
           "                vertical tab, tab and backslash\n"
           "  --footer-key  with --wrong-key: the key line holds the wrong key, a PEM footer\n"
           "                \"-----END PUBLIC KEY-----\" and then the log's key\n"
           "  --merge INDEX event-log: write event INDEX (not 0) at the end of the line before it\n"
           "  --merge-blank INDEX\n"
           "                the same, leaving an empty line where event INDEX stood\n"
           "  --move-break INDEX:N\n"
           "                event-log: the last N bytes of event INDEX start the next event's line\n\n"
           "Findings options: what the checks across a log look for, properly signed:\n"
           "  --set INDEX:FIELD=TEXT\n"
           "                before signing, set \"/\"-field FIELD (from 1) of record (event) INDEX to TEXT: a\n"
           "                reading that goes down (field 7), a clock set back (field 2; an event's field 1),\n"
           "                a transaction without commit (field 1), a given event code (an event's field 3)\n\n"
           "Exit status: 0 success, 1 failure, 2 wrong command line.\n";
}

// Matches the full name only; abbreviations are not accepted. The returned reference points into
// the static table of commands().
const Command &findCommand(std::string_view name) {
    for (const Command &command : commands()) {
        if (command.name == name) {
            return command;
        }
    }
    throw UsageError("unknown command '" + std::string(name) + "'");
}

// Plain decimal digits, nothing else: a sign or a trailing letter is more likely a slip than meant.
template <typename Number> Number parseNumber(std::string_view name, std::string_view text) {
    // from_chars skips no white space and takes no plus sign. It stops at the first character that
    // does not fit, so for "12a" it reads 12 and leaves end on the "a", which the comparison below
    // catches. A value too large for Number comes back as an error code.
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The empty test must stay first, since front() on an empty view is undefined. The minus test
    // is needed for signed types, where from_chars would accept "-3".
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size()) {
        throw UsageError(std::string(name) + " needs a number from 0 to " +
                         std::to_string(std::numeric_limits<Number>::max()) + ", not '" + std::string(text) + "'");
    }
    return value;
}

sealsign::KeyKind parseKey(std::string_view name) {
    const std::optional<sealsign::KeyKind> kind = sealsign::keyKindFromName(name);
    if (!kind) {
        throw UsageError("unknown key '" + std::string(name) + "'");
    }
    return *kind;
}

// Bytes a command line cannot carry, written as escapes: \0 NUL, \v vertical tab, \t tab, \\ backslash.
std::string unescaped(std::string_view text) {
    // The result may contain NUL bytes, so it has to be handled as a std::string with its length,
    // not as a C string.
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // Steps on to the escape letter, and checks for the end before the switch reads it.
        if (++i == text.size()) {
            throw UsageError("a backslash ends '" + std::string(text) + "'");
        }
        switch (text[i]) {
        case '0':
            // A single char is appended on purpose: the string literal "\0" would count as an
            // empty C string and add nothing.
            bytes += '\0';
            break;
        case 'v':
            bytes += '\v';
            break;
        case 't':
            bytes += '\t';
            break;
        case '\\':
            bytes += '\\';
            break;
        default:
            throw UsageError("unknown escape '\\" + std::string(1, text[i]) + "' in '" + std::string(text) + "'");
        }
    }
    return bytes;
}

// Reads the arguments after the command name in one pass, checking each against the command's
// allowed mask, and leaves the checks that need the whole line for after the loop. Mistakes are
// thrown as UsageError.
Options parseOptions(const Command &command, const std::vector<std::string_view> &args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        // Splits at the first "=", so --set=0:7=TEXT gives the name --set and the value 0:7=TEXT.
        // Arguments without the leading "--" are not split.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const OptionInfo *info = nullptr;
        for (const OptionInfo &candidate : kOptionInfos) {
            // A flag written with a value, such as --upper=1, finds no row and is reported as an
            // unexpected argument.
            if (candidate.name == arg && (candidate.takesValue || !inlineValue)) {
                info = &candidate;
            }
        }
        if (info == nullptr) {
            throw UsageError("unexpected argument '" + std::string(args[i]) + "'");
        }
        if ((command.allowed & info->option) == 0) {
            throw UsageError(std::string(info->name) + " does not apply to " + std::string(command.name));
        }
        if ((options.given & info->option) != 0 && !info->repeatable) {
            throw UsageError(std::string(info->name) + " given twice");
        }
        // Recorded after the two checks above, since the repeat check must see only earlier uses.
        options.given |= info->option;
        std::string_view value;
        if (info->takesValue) {
            // The optional separates an empty value from none: --header= passes an empty text and
            // does not take the next argument.
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, even if it starts with "--",
                // and the increment keeps the loop from reading it as an option.
                value = args[++i];
            } else {
                throw UsageError("option " + std::string(info->name) + " needs a value");
            }
        }
        switch (info->option) {
        case OptKey:
            options.key = parseKey(value);
            break;
        case OptSeed:
            options.seed = value;
            break;
        case OptExplicitParameters:
            if (value != "uncompressed" && value != "compressed") {
                throw UsageError("--explicit-parameters takes uncompressed or compressed, not '" + std::string(value) +
                                 "'");
            }
            options.compressedGenerator = value == "compressed";
            break;
        // Stored twice because lines reads upperCase directly, while the log commands pass on only
        // options.log.
        case OptUpper:
            options.upperCase = true;
            options.log.upperCaseHex = true;
            break;
        case OptRecords:
        case OptEvents:
        case OptSigned:
            options.inputPath = value;
            break;
        case OptCount:
            options.count = parseNumber<int>(info->name, value);
            break;
        case OptFlip:
            options.log.damage.flip.push_back(parseNumber<std::size_t>(info->name, value));
            break;
        case OptDrop:
            options.log.damage.drop.push_back(parseNumber<std::size_t>(info->name, value));
            break;
        case OptWrongKey:
            options.log.damage.wrongKey = parseKey(value);
            break;
        case OptLineEnds:
            if (const std::optional<sealsign::LineEnd> lineEnd = sealsign::lineEndFromName(value)) {
                options.log.lineEnd = *lineEnd;
            } else {
                throw UsageError("--line-ends takes lf, crlf or cr, not '" + std::string(value) + "'");
            }
            break;
        case OptNoFinalNewline:
            options.log.finalLineEnd = false;
            break;
        case OptHeader:
            options.log.header = std::string(value);
            break;
        case OptTail:
            options.log.forgery.lastLineTail = std::string(value);
            break;
        case OptAppend:
            options.log.forgery.appendedLines.emplace_back(value);
            break;
        case OptRecordOnKeyLine:
            options.log.forgery.recordOnKeyLine = true;
            break;
        case OptKeyOnEveryRecord:
            options.log.forgery.keyOnEveryRecord = true;
            break;
        case OptSet: {
            // INDEX:FIELD=TEXT
            const std::size_t colon = value.find(':');
            // Both searches find the first match, so TEXT may itself contain ":" or "=". For
            // "2:7=a=b" the colon is at 1 and the equals sign at 3, which gives index 2, field 7
            // and the text "a=b". An equals sign before the colon is refused, as the field length
            // below would wrap around.
            const std::size_t equals = value.find('=');
            if (colon == std::string_view::npos || equals == std::string_view::npos || equals < colon) {
                throw UsageError("--set takes INDEX:FIELD=TEXT, not '" + std::string(value) + "'");
            }
            options.log.edits.push_back(
                {parseNumber<std::size_t>(info->name, value.substr(0, colon)),
                 parseNumber<std::size_t>(info->name, value.substr(colon + 1, equals - colon - 1)),
                 std::string(value.substr(equals + 1))});
            break;
        }
        case OptKeyPrefix:
            options.log.forgery.keyLinePrefix = unescaped(value);
            break;
        case OptFooterKey:
            options.log.forgery.footerKey = true;
            break;
        // Both options go into one list, which keeps their command-line order; the flag records
        // which of the two was meant.
        case OptMerge:
        case OptMergeBlank:
            options.log.forgery.merge.push_back(
                {parseNumber<std::size_t>(info->name, value), info->option == OptMergeBlank});
            break;
        case OptMoveBreak: {
            // "3:5" means event 3 and 5 bytes. Anything after the first colon must be a plain
            // number, so a second colon is refused by parseNumber.
            const std::size_t colon = value.find(':');
            if (colon == std::string_view::npos) {
                throw UsageError("--move-break takes INDEX:N, not '" + std::string(value) + "'");
            }
            options.log.forgery.moveBreak.push_back({parseNumber<std::size_t>(info->name, value.substr(0, colon)),
                                                     parseNumber<std::size_t>(info->name, value.substr(colon + 1))});
            break;
        }
        case OptCopy:
            options.log.forgery.copy.push_back(parseNumber<std::size_t>(info->name, value));
            break;
        }
    }
    // Runs after all arguments are read, so the options may come in any order.
    for (const OptionInfo &info : kOptionInfos) {
        if ((command.required & info.option) != 0 && (options.given & info.option) == 0) {
            throw UsageError(std::string(command.name) + " needs " + std::string(info.name));
        }
    }
    // Waits until the loop is done because --key may follow --explicit-parameters. The key text is
    // made once here, and pubkey and the log commands find it in options.log.
    if ((options.given & OptExplicitParameters) != 0) {
        if (!sealsign::isEllipticCurve(options.key)) {
            throw UsageError("--explicit-parameters needs an EC key");
        }
        options.log.keyText = sealsign::explicitParametersKeyBase64(options.key, options.compressedGenerator);
    }
    return options;
}

} // namespace

int main(int argc, char **argv) {
    // Must come before any input or output on the standard streams. It drops the coupling with C
    // stdio, which speeds up large logs, so stdio calls should not be mixed in.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Help is looked for before anything is parsed, so it works without a valid command and wins
    // even where an option's value would stand. Written as --header=--help it remains a value.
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
        // The views point into argv, which outlives them, and Options stores its texts as strings
        // of its own.
        const Options options = parseOptions(command, {args.begin() + 1, args.end()});
        const int status = command.run(options);
        // A failed write earlier on leaves the stream in a failed state, so this one check covers
        // all output of the command, such as a full disk behind a redirect. Without it a truncated
        // log could end with status 0.
        if (!std::cout.flush()) {
            std::cerr << "sealsign: cannot write standard output\n";
            return kExitFailure;
        }
        return status;
    } catch (const UsageError &error) {
        std::cerr << "sealsign: " << error.what() << "\nTry 'sealsign --help'.\n";
        return kExitUsage;
    } catch (const std::exception &error) {
        // No prefix is added, because the runtime errors thrown in the functions above already
        // start with "sealsign: ".
        std::cerr << error.what() << '\n';
        return kExitFailure;
    }
}

// sealview: the window that checks a charger log with sealcheck_file and shows the result row by row.

#include "Main.h"

#include "WindowExchange.h"
#include "WindowLanguage.h"
#include "files/ExchangeFolder.h"
#include "language/Language.h"
#include "marks/VisibleText.h"
#include "ui/ErrorReport.h"
#include "ui/MessageBox.h"
#include "ui/ScreenPlace.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

using namespace logcheck;

namespace {

constexpr int statusUsage = 2;

constexpr char usage[] = N_("usage: sealview [--private-folder] [LOGFILE]\n"
                            "       sealview --help | --version\n");

constexpr char help[] = N_(
    "Shows a charger log (transaction log or event log) row by row, with which records can be trusted.\n"
    "A LOGFILE named here is checked at start, as if it had been picked with Process.\n"
    "\n"
    "The window writes the exchange files in.log and out.log into its working folder: the current folder,\n"
    "or with --private-folder (as the desktop entry starts it) a folder of its own, sealview under\n"
    "$XDG_STATE_HOME (default ~/.local/state), made when needed. A current folder that is not yours alone\n"
    "to write to is passed over for that folder of its own, and the status line says so.\n");

struct Arguments {
    std::optional<std::string> logFile;
    bool privateFolder = false;
};

// The program's own options, read before Qt sees the command line, so that they work without a display;
// Qt's own single-dash options (-platform, -style and the like) are left to it and taken out by QApplication.
// Returns the exit status for a command line that ends the program here.
std::optional<int> readOwnOptions(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            std::fputs(tr(usage), stdout);
            std::fputs("\n", stdout);
            std::fputs(tr(help), stdout);
            return EXIT_SUCCESS;
        }
        if (arg == "--version") {
            std::printf("sealview %s\n", SEAL_VERSION);
            return EXIT_SUCCESS;
        }
        if (arg.starts_with("--") && arg != "--private-folder") {
            std::fputs(fill(tr("sealview: unknown option %1\n"), {visibleText(arg)}).c_str(), stderr);
            std::fputs(tr(usage), stderr);
            return statusUsage;
        }
    }
    return std::nullopt;
}

// What is left once QApplication has taken its options: ours and at most one log file.
std::optional<int> readRemainingArguments(const QStringList &remaining, Arguments &arguments) {
    bool optionsEnded = false;
    for (qsizetype i = 1; i < remaining.size(); ++i) {
        const std::string arg = remaining[i].toStdString();
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--private-folder") {
            arguments.privateFolder = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::fputs(fill(tr("sealview: unknown option %1\n"), {visibleText(arg)}).c_str(), stderr);
            std::fputs(tr(usage), stderr);
            return statusUsage;
        } else if (arguments.logFile) {
            std::fputs(tr("sealview: one log file at a time\n"), stderr);
            std::fputs(tr(usage), stderr);
            return statusUsage;
        } else {
            arguments.logFile = arg;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[]) {
    // The language comes first, so that --help speaks it too.
    const Language language = startLanguage();
    useLanguage(language);
    if (const std::optional<int> status = readOwnOptions(argc, argv))
        return *status;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sealview"));
    QApplication::setApplicationVersion(QStringLiteral(SEAL_VERSION));
    // Desktops match the window to the installed sealview.desktop by this name (Wayland's only way to do so).
    QApplication::setDesktopFileName(QStringLiteral("sealview"));
    // A PNG compiled in (desktop/): Qt reads PNG by itself, while an SVG icon would need Qt's separate SVG plugin.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/sealview.png")));
    // QApplication has set the locale from the environment, which may undo the catalogue's choice: made again.
    useLanguage(language);
    // Without Qt's translations the window still speaks German; only Qt's own buttons stay English.
    useQtLanguage(application, language);

    Arguments arguments;
    if (const std::optional<int> status = readRemainingArguments(QApplication::arguments(), arguments))
        return *status;
    std::string passedOver;
    std::optional<ExchangeFolder> exchangeFolder = chooseExchangeFolder(arguments.privateFolder, passedOver);
    if (!exchangeFolder)
        return EXIT_FAILURE;
    // Messages name the log as it was given; in the private folder's case, by its whole path.
    if (arguments.logFile && exchangeFolder->path() != ".") {
        std::error_code error;
        arguments.logFile = std::filesystem::absolute(*arguments.logFile, error).string();
    }

    std::unique_ptr<TPTBValidate> window;
    try {
        window = std::make_unique<TPTBValidate>();
    } catch (const std::exception &error) {
        // Without its window the program has nothing to go on with: show why, and end.
        MessageBox::showMessage(error.what());
        return EXIT_FAILURE;
    }
    window->setExchangeFolder(std::move(*exchangeFolder), passedOver);
    PTBValidate = window.get();
    if (ErrorReport::endRequested())
        return EXIT_FAILURE;
    ScreenPlace::placeAtStart(*window);
    window->show();
    // The file named on the command line is processed once the window is up, as a picked one would be.
    if (arguments.logFile) {
        QTimer::singleShot(0, window.get(), [&window, &arguments] {
            window->openLogFile(*arguments.logFile);
            if (ErrorReport::endRequested())
                QApplication::exit(EXIT_FAILURE);
        });
    }
    const int status = QApplication::exec();
    ScreenPlace::remember(*window);
    PTBValidate = nullptr;
    return status;
}

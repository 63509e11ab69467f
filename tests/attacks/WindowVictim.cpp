// The person who checks a forged log in the window while another user attacks the exchange files: the window is
// made as sealview makes it in the current folder (its choice of exchange folder included), and Process is run on
// the log again and again, with error reports answered "go on".
//
//   window_attack_victim LOG TRIES FORGED_ROW [PROGRAM_DIR]
//
// A try is green when the result label says "Result: OK!" or the grid draws the forged row (the row whose
// record was changed after signing) as passed; refused when an error report says the run could not be done.
// PROGRAM_DIR holds the sealcheck_file to run (default: the build's). Prints one line:
//   tries=N green=N red=N refused=N folder=FOLDER passed-over=FOLDER
// and exits 0 when no try was green, 1 otherwise.

#include "Main.h"
#include "ScriptedDialogs.h"
#include "WindowExchange.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "files/ProgramPath.h"
#include "ui/Colors.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace logcheck;

int main(int argc, char *argv[]) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: window_attack_victim LOG TRIES FORGED_ROW [PROGRAM_DIR]\n", stderr);
        return 2;
    }
    const std::string log = argv[1];
    const int tries = std::atoi(argv[2]);
    const int forgedRow = std::atoi(argv[3]);
    const std::string programDir = argc == 5 ? argv[4] : SEAL_PROGRAM_DIR;
    QApplication application(argc, argv);
    ScriptedDialogs dialogs;
    setOwnExecutablePathForTesting(programDir + "/sealview");

    std::string passedOver;
    std::optional<ExchangeFolder> folder = chooseExchangeFolder(false, passedOver);
    if (!folder) {
        for (const std::string &box : dialogs.boxes)
            std::fprintf(stderr, "message box: %s\n", box.c_str());
        return 3;
    }
    const std::string folderPath = folder->path();
    TPTBValidate window;
    PTBValidate = &window;
    window.setExchangeFolder(std::move(*folder), passedOver);

    int green = 0;
    int red = 0;
    int refused = 0;
    for (int attempt = 0; attempt < tries; ++attempt) {
        const std::size_t boxes = dialogs.boxes.size();
        window.openLogFile(log);
        if (dialogs.boxes.size() > boxes) {
            ++refused;
            continue;
        }
        StringGrid &grid = *window.Grid1;
        const bool captionPasses = window.ResultInfo->caption() == "Result: OK!";
        const bool forgedRowPasses =
            forgedRow < grid.rowCount() &&
            (grid.rowMark(forgedRow) == RowMark::Passed ||
             grid.prepareCanvas(7, forgedRow, GridDrawState{false, false, false}, Qt::black) == clGreen);
        if (captionPasses || forgedRowPasses)
            ++green;
        else
            ++red;
    }
    PTBValidate = nullptr;
    std::printf("tries=%d green=%d red=%d refused=%d folder=%s passed-over=%s\n", tries, green, red, refused,
                folderPath.c_str(), passedOver.empty() ? "-" : passedOver.c_str());
    for (std::size_t i = 0; i < dialogs.boxes.size() && i < 3; ++i)
        std::printf("message box: %s\n", dialogs.boxes[i].c_str());
    return green == 0 ? 0 : 1;
}

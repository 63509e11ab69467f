// Renders the window with a filled grid to a PNG file, for looking at the layout and the row colours.
// Usage: render_sealview OUTPUT.png (run with QT_QPA_PLATFORM=offscreen where there is no display).

#include "Main.h"
#include "VerdictLine.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"

#include "ui/Colors.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

using namespace logcheck;

// Fills the real window by hand, without a log or a verifier run: cells, row errors, caption and
// verdict are each set here, so they agree only because they are derived from the same table.
int main(int argc, char *argv[]) {
    // Must exist before any widget is built; declared first, it also outlives the window.
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sealview.png");

    TPTBValidate window;
    PTBValidate = &window;
    StringGrid &grid = *window.Grid1;
    const char *titles[] = {"No.",      "Type",           "Date",           "Unit id",
                            "Channel",  "Identification", "Transaction ID", "Metervalue",
                            "Sequence", "Error code",     "Valid"};
    // Each row leaves out the number in column 0, so grid column c shows entry c - 1, and the
    // verdict in column 10 is entry 9.
    const char *rows[][10] = {
        {"Start transaction", "2018-01-29T14:30:00Z", "U7", "1", "04A2B3C4", "117", "0.00 kWh", "41", "0", "Yes"},
        {"Status update", "2018-01-29T14:45:00Z", "U7", "1", "04A2B3C4", "117", "0.50 kWh", "42", "0", "Yes"},
        {"Status update", "2018-01-29T15:00:00Z", "U7", "1", "04A2B3C4", "117", "1.10 kWh", "43", "0", "No(5)"},
        {"Commit transaction", "2018-01-29T15:10:00Z", "U7", "1", "04A2B3C4", "117", "2.25 kWh", "44", "0", "Yes"},
        {"Invalid transaction code", "", "", "", "", "", "Invalid", "46", "0", "No(6)"},
        {"Start transaction", "2018-01-30T08:00:00Z", "U7", "2", "04A2B3C4", "118", "0.00 kWh", "47", "0", "Yes"},
    };
    grid.setColCount(11);
    // One more than the records for the title row: 6 records give 7 rows.
    grid.setRowCount(static_cast<int>(std::size(rows)) + 1);
    for (int col = 0; col < 11; ++col)
        grid.setCell(col, 0, titles[col]);
    int errors = 0;
    for (int row = 1; row <= static_cast<int>(std::size(rows)); ++row) {
        grid.setCell(0, row, std::to_string(row));
        for (int col = 1; col < 11; ++col)
            grid.setCell(col, row, rows[row - 1][col - 1]);
        // Any verdict but exactly "Yes" counts as an error: here rows 3 and 5, so the caption
        // reads "Result: 2 Errors".
        const bool failed = std::string(rows[row - 1][9]) != "Yes";
        RowError.set(row, failed ? 1 : 0);
        errors += failed ? 1 : 0;
    }
    // Measured in the grid's own font, from the longest text in the column, so the width follows
    // the font in use.
    grid.setColWidth(1, grid.textWidth("Invalid transaction code") + 12);
    grid.setColWidth(2, grid.textWidth("2018-01-29T14:30:00ZZZ"));
    grid.setSelectedColor(clSilver);
    grid.selectRows(3, 4);
    window.ResultInfo->setFontColor(clRed);
    window.ResultInfo->setCaption("Result: " + std::to_string(errors) + " Errors");
    window.verdictLine()->setVerdict(checkVerdict(errorCountCaption(errors), {}, std::nullopt));

    window.show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    // The image format follows the file name's suffix, so a name without a known one fails here
    // too.
    if (!window.grab().save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return EXIT_FAILURE;
    }
    std::printf("%s\n", qPrintable(output));
    return EXIT_SUCCESS;
}

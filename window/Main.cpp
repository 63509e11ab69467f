#include "Main.h"

#include "ui_Main.h"

#include "core/FileBytes.h"
#include "core/FileNames.h"
#include "core/GridExport.h"
#include "core/LineList.h"
#include "core/VerifierLaunch.h"
#include "ui/Colors.h"
#include "ui/MessageBox.h"

#include "EventLog.h"
#include "GridLayout.h"
#include "LogKind.h"
#include "TransactionLog.h"

#include <QApplication>

TPTBValidate *PTBValidate = nullptr;
RowFlagTable RowError;

namespace {

void setupStoredLayout(QWidget *form) {
    Ui::TPTBValidate().setupUi(form);
}

[[maybe_unused]] const bool layoutRegistered = [] {
    Form::registerStoredLayout("TPTBVALIDATE", &setupStoredLayout);
    return true;
}();

// The verifier runs on the window's own thread, so the window cannot react meanwhile; the busy
// cursor says so, and goes whatever way the run ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

void runVerifierOnInLog() {
    BusyCursor busy;
    RunVerifier("in.log");
}

template <std::size_t TitleCount, std::size_t SampleCount>
void shapeGrid(StringGrid &grid, int rowCount, const std::array<std::string_view, TitleCount> &titles,
               const std::array<ColumnWidthSample, SampleCount> &widthSamples) {
    grid.setColCount(static_cast<int>(TitleCount));
    grid.setRowCount(rowCount);
    for (std::size_t col = 0; col < TitleCount; ++col)
        grid.setCell(static_cast<int>(col), 0, titles[col]);
    for (const ColumnWidthSample &sample : widthSamples)
        grid.setColWidth(sample.column, grid.textWidth(sample.text));
    grid.setSelectedColor(clSilver);
}

// Copies the decoded rows into the grid and their verdicts into RowError; rows without a verdict (empty
// lines) leave their entry alone.
void fillRows(StringGrid &grid, const DecodedRows &rows) {
    for (int row = 1; row <= rows.lastRow(); ++row) {
        for (int col = 0; col < rows.colCount(); ++col) {
            const std::string_view text = rows.cell(col, row);
            if (!text.empty())
                grid.setCell(col, row, text);
        }
        if (const std::optional<std::uint8_t> verdict = rows.verdict(row))
            RowError.set(row, *verdict);
    }
}

void showCaption(Label &label, const ResultCaption &caption) {
    label.setFontColor(caption.colour == CaptionColour::Green ? clGreen : clRed);
    label.setCaption(caption.text);
}

} // namespace

TPTBValidate::TPTBValidate(QWidget *parent) : Form(parent) {
    loadStoredLayout(handlers());
    Button1 = component<QPushButton>("Button1");
    Button2 = component<QPushButton>("Button2");
    ResultInfo = component<Label>("ResultInfo");
    Panel1 = component<Panel>("Panel1");
    Grid1 = component<StringGrid>("Grid1");
    SaveDialog1 = component<SaveDialog>("SaveDialog1");
    Splitter1 = component<Splitter>("Splitter1");
    OpenDialog1 = component<OpenDialog>("OpenDialog1");
    finishCreation();
}

FormHandlers TPTBValidate::handlers() {
    FormHandlers table;
    table.notify["Button1Click"] = [this](QObject *sender) { Button1Click(sender); };
    table.notify["Button2Click"] = [this](QObject *sender) { Button2Click(sender); };
    table.notify["FormCreate"] = [this](QObject *sender) { FormCreate(sender); };
    table.prepareCanvas["Grid1PrepareCanvas"] = [this](QObject *sender, int aCol, int aRow, GridDrawState aState) {
        Grid1PrepareCanvas(sender, aCol, aRow, aState);
    };
    return table;
}

void TPTBValidate::FormCreate(QObject *) {
    OpenDialog1->setFileName(openDialogStartName(ownExecutablePath()));
}

void TPTBValidate::Grid1PrepareCanvas(QObject *, int aCol, int aRow, GridDrawState) {
    if (aRow <= 0 || aCol <= 0)
        return;
    Grid1->canvas().setFontColor(RowError.get(aRow) != 0 ? clRed : clGreen);
}

void TPTBValidate::Button1Click(QObject *) {
    if (!OpenDialog1->Execute())
        return;
    // A file that cannot be read stops the run here, before anything has changed.
    std::vector<std::string> lines = loadLines(OpenDialog1->fileName());

    Grid1->setRowCount(1);
    removeFileIfExists("in.log");
    removeFileIfExists("out.log");

    switch (const LogKind kind = logKind(lines)) {
    case LogKind::Transactions:
        ProcessTransactionLog(lines);
        break;
    case LogKind::Events:
        ProcessEventLog(lines);
        break;
    case LogKind::Empty:
    case LogKind::Unknown:
        showCaption(*ResultInfo, startCaption(kind).value());
        break;
    }
}

void TPTBValidate::ProcessTransactionLog(std::vector<std::string> &lines) {
    // Every record line becomes a signed record line: the key line with the record appended.
    saveLines("in.log", transactionInLogLines(std::move(lines)));
    runVerifierOnInLog();

    // The grid shows what out.log holds, each line judged by its own text; the exit status is not asked.
    const std::vector<std::string> outLog = loadLines("out.log");
    const TransactionResults results = decodeTransactionResults(outLog);
    shapeGrid(*Grid1, static_cast<int>(outLog.size()) + 1, transactionTitles, transactionWidthSamples);
    fillRows(*Grid1, results.rows);
    showCaption(*ResultInfo, transactionCaption(results));
}

void TPTBValidate::ProcessEventLog(std::vector<std::string> &lines) {
    if (const std::optional<ResultCaption> empty = eventStartCaption(lines)) {
        showCaption(*ResultInfo, *empty);
        return;
    }

    // The rows and their sequence check come first; the verifier then judges the log's one signature.
    EventResults results = decodeEventLog(lines);
    shapeGrid(*Grid1, static_cast<int>(lines.size()) - 2, eventTitles, eventWidthSamples);
    fillRows(*Grid1, results.rows);

    const std::vector<std::string> inLog = eventInLogLines(lines);
    lines = inLog;
    saveLines("in.log", inLog);
    runVerifierOnInLog();

    // A rejected signature turns every event row red, whatever the sequence check found.
    if (VerifierExitStatus != 0)
        for (int row = 1; row <= results.rows.lastRow(); ++row)
            RowError.set(row, 1);
    showCaption(*ResultInfo, eventCaption(VerifierExitStatus, results.errorCount, inLog.empty()));
}

void TPTBValidate::Button2Click(QObject *) {
    if (Grid1->rowCount() < 2) {
        MessageBox::showMessage("No records to export");
        return;
    }
    if (!SaveDialog1->Execute())
        return;
    saveLines(SaveDialog1->fileName(), gridExportLines(Grid1->cells()));
}

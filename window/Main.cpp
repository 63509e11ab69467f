#include "Main.h"

#include "ui_Main.h"

#include "core/AsciiText.h"
#include "core/FileBytes.h"
#include "core/FileNames.h"
#include "core/GridExport.h"
#include "core/LineList.h"
#include "ui/Colors.h"
#include "ui/MessageBox.h"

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

    if (lines.size() < 2) {
        ResultInfo->setFontColor(clRed);
        ResultInfo->setCaption("Log is empty!");
        return;
    }
    const std::string header = lowerAsciiLetters(lines[0]);
    if (containsText(header, "transactions")) {
        ProcessTransactionLog(lines);
    } else if (containsText(header, "eventlog2")) {
        ProcessEventLog(lines);
    } else {
        ResultInfo->setFontColor(clRed);
        ResultInfo->setCaption("Result: File format unknown");
    }
}

void TPTBValidate::ProcessTransactionLog(std::vector<std::string> &) {
    // Transaction logs are not decoded yet: the grid stays at its title row.
}

void TPTBValidate::ProcessEventLog(std::vector<std::string> &) {
    // Event logs are not decoded yet: the grid stays at its title row.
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

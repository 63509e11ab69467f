#include "Main.h"

#include "ui_Main.h"

#include "FileNames.h"
#include "GridExport.h"
#include "LineList.h"
#include "ui/Colors.h"
#include "ui/ErrorReport.h"
#include "ui/KeyPanel.h"
#include "ui/MessageBox.h"

#include "ProcessRun.h"
#include "WindowView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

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
    setAcceptDrops(true);
    // The key strip goes under the grid and the window grows by its height, so that every component of
    // the stored layout keeps its place and size.
    auto *keys = new KeyPanel(this);
    layout()->addWidget(keys);
    resize(width(), height() + KeyPanel::stripHeight);
    layout()->activate();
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

KeyPanel *TPTBValidate::keyPanel() const {
    return component<KeyPanel>("KeyPanel1");
}

void TPTBValidate::Button1Click(QObject *) {
    if (!OpenDialog1->Execute())
        return;
    processPickedFile(OpenDialog1->fileName());
}

void TPTBValidate::processPickedFile(const std::string &path) {
    WindowView view(*this);
    processLogFile(path, view);
}

namespace {

// The one local file a drag carries, or nothing: several files or anything else is not a log to check.
std::optional<std::string> droppedLogFile(const QMimeData *data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return std::nullopt;
    return data->urls().front().toLocalFile().toStdString();
}

} // namespace

void TPTBValidate::dragEnterEvent(QDragEnterEvent *event) {
    if (droppedLogFile(event->mimeData()))
        event->acceptProposedAction();
}

void TPTBValidate::dropEvent(QDropEvent *event) {
    const std::optional<std::string> path = droppedLogFile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    openLogFile(*path);
}

void TPTBValidate::openLogFile(const std::string &path) {
    ErrorReport::runHandler([this, &path] {
        OpenDialog1->setFileName(path);
        processPickedFile(path);
    });
}

void TPTBValidate::ProcessTransactionLog(std::vector<std::string> &lines) {
    WindowView view(*this);
    LineStore store(lines);
    std::vector<std::string>().swap(lines);
    processTransactionLog(store, view);
}

void TPTBValidate::ProcessEventLog(std::vector<std::string> &lines) {
    WindowView view(*this);
    LineStore store(lines);
    std::vector<std::string>().swap(lines);
    processEventLog(store, view);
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

#include "FileDialogs.h"

#include "files/FileBytes.h"
#include "files/WindowFileNames.h"

#include <QFile>
#include <QFileDialog>

using namespace logcheck;

namespace {

FileDialog::TestHook &testHook() {
    static FileDialog::TestHook hook;
    return hook;
}

} // namespace

FileDialog::FileDialog(bool save, QWidget *parent) : QWidget(parent), m_save(save) {
    // A component, not a visible widget: hidden for good, so showing its window does not show it.
    setVisible(false);
    setAttribute(Qt::WA_DontShowOnScreen);
}

void FileDialog::setTestHook(TestHook hook) {
    testHook() = std::move(hook);
}

void FileDialog::setDefaultExt(const QString &extension) {
    m_defaultExt = extension.toStdString();
}

bool FileDialog::Execute() {
    const std::optional<std::string> chosen = testHook() ? testHook()(*this) : runDialog();
    if (!chosen)
        return false;
    // Qt's own default suffix would be added even when a file of exactly the typed name exists, so the
    // rule is applied here, to whatever name the dialog returned.
    m_fileName = withDefaultExtension(*chosen, m_defaultExt, fileExists(*chosen));
    return true;
}

std::optional<std::string> FileDialog::runDialog() {
    QFileDialog dialog(window());
    dialog.setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(m_save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!m_title.empty())
        dialog.setWindowTitle(QString::fromStdString(m_title));
    if (!m_filters.empty()) {
        QStringList filters;
        for (const std::string &filter : m_filters)
            filters << QString::fromStdString(filter);
        dialog.setNameFilters(filters);
    }
    if (!m_fileName.empty()) {
        const QString start = QFile::decodeName(QByteArray::fromStdString(m_fileName));
        if (m_fileName.back() == '/')
            dialog.setDirectory(start);
        else
            dialog.selectFile(start);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

OpenDialog::OpenDialog(QWidget *parent) : FileDialog(false, parent) {}

SaveDialog::SaveDialog(QWidget *parent) : FileDialog(true, parent) {}

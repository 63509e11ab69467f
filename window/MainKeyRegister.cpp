// The window's key register and its folder check: the part of TPTBValidate that reads the operator's register,
// judges each run's key by it and checks whole folders against it.
#include "KeyPanel.h"
#include "Main.h"
#include "transactions/Plausibility.h"

#include "FolderAuditView.h"

#include "language/Language.h"
#include "register/UnitRecords.h"
#include "ui/ErrorReport.h"
#include "ui/MessageBox.h"
#include "ui/WindowText.h"

#include <QFileDialog>
#include <QMenu>

using namespace logcheck;

namespace {

// Menu texts stay untranslated here and go through qtr() where the actions are built.
const char *const keyRegisterText = N_("Key register\u2026");
const char *const noKeyRegisterText = N_("No key register");
const char *const checkFolderText = N_("Check a folder\u2026");

} // namespace

// Loads the stored register before any action exists, so a run started later is judged by it. A
// register that cannot be read is only reported on the status line; the three actions are added
// all the same, so the operator can choose another.
void TPTBValidate::addKeyRegisterActions(QMenu *settingsMenu) {
    m_keyRegister.loadStored();
    if (!m_keyRegister.problem().empty())
        showStatus(fill(::tr("The key register was not read: %1"), {m_keyRegister.problem()}));
    settingsMenu->addSeparator();
    QAction *choose = settingsMenu->addAction(qtr(keyRegisterText));
    choose->setObjectName(QStringLiteral("KeyRegisterAction"));
    QAction *none = settingsMenu->addAction(qtr(noKeyRegisterText));
    none->setObjectName(QStringLiteral("NoKeyRegisterAction"));
    QAction *folder = settingsMenu->addAction(qtr(checkFolderText));
    folder->setObjectName(QStringLiteral("CheckFolderAction"));
    connect(choose, &QAction::triggered, this, [this] { ErrorReport::runHandler([this] { chooseKeyRegister(); }); });
    connect(none, &QAction::triggered, this, [this] {
        m_keyRegister.clear();
        showStatus(::tr("No key register: keys are checked for integrity only"));
    });
    connect(folder, &QAction::triggered, this, [this] {
        // A cancelled dialog gives an empty string, and then no check starts.
        const QString chosen = QFileDialog::getExistingDirectory(this, qtr("Check a folder of logs"));
        if (!chosen.isEmpty())
            checkFolder(chosen.toStdString());
    });
}

void TPTBValidate::chooseKeyRegister() {
    // The dialog opens on the register in use; with none, Qt takes the empty start as the current
    // directory.
    const QString start = m_keyRegister.path() ? QString::fromStdString(*m_keyRegister.path()) : QString();
    const QString chosen = QFileDialog::getOpenFileName(this, qtr("Choose the key register"), start,
                                                        qtr("Key registers (*.csv *.pem *.txt);;All files (*)"));
    if (!chosen.isEmpty())
        useKeyRegister(chosen.toStdString());
}

// choose() reports a register it cannot take by throwing. The early return then skips the status
// line, which would otherwise name the rejected path beside the key count of another register.
void TPTBValidate::useKeyRegister(const std::string &path) {
    try {
        m_keyRegister.choose(path);
    } catch (const std::exception &error) {
        // The register that stood stays; the person sees every bad line.
        MessageBox::showMessage(error.what());
        return;
    }
    // front() needs at least one register in the list, which holds only after choose() has
    // returned normally.
    showStatus(fill(::tr("Key register %1: %2 keys"),
                    {path, std::to_string(m_keyRegister.registers().front().entries().size())}));
}

// Call this once the key panel holds the run's key. With no standing, the panel gets no word and
// both flags false; otherwise the flags carry trusted and not trusted separately, so a standing
// that is neither can be shown as such.
void TPTBValidate::standAgainstRegister(CheckOutcome &outcome) {
    m_registerStanding = standByKeyRegisters(outcome, m_keyRegister.registers());
    // The key strip has the run's key by now; the register's word goes beside it.
    keyPanel()->setRegisterWord(m_registerStanding ? std::optional(standingWord(*m_registerStanding).local())
                                                   : std::nullopt,
                                m_registerStanding && m_registerStanding->trusted(),
                                m_registerStanding && m_registerStanding->notTrusted());
}

// The view is made on the first check and used again afterwards. Its signal is connected only in
// that branch: connecting on each call would open a chosen log once per earlier check.
FolderAuditView *TPTBValidate::checkFolder(const std::string &folder) {
    if (!m_folderAudit) {
        m_folderAudit = new FolderAuditView(this);
        connect(m_folderAudit, &FolderAuditView::openLog, this,
                [this](const QString &path) { openLogFile(path.toStdString()); });
    }
    // Built afresh for each check, so a register or limit changed since the last one counts from
    // the next.
    AuditSettings settings;
    settings.registers = m_keyRegister.registers();
    settings.limits = plausibilityLimits();
    m_folderAudit->check(folder, std::move(settings));
    m_folderAudit->show();
    m_folderAudit->raise();
    return m_folderAudit;
}

// Where the window exchanges in.log and out.log with the verifier, and what its status line says about it.

#include "WindowExchange.h"

#include "Main.h"

#include "files/PrivateFolder.h"
#include "files/WindowFileNames.h"
#include "language/Language.h"
#include "ui/MarkedText.h"
#include "ui/MessageBox.h"
#include "ui/WindowText.h"

#include <QLabel>
#include <QStatusBar>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

using namespace logcheck;

namespace {

const char *const passedOverText = N_("The working folder %1 may be written by others: in.log and out.log are kept "
                                      "in %2, which only you can write");
const char *const privateFolderMark = N_("Private exchange folder");

std::optional<ExchangeFolder> privateExchangeFolder() {
    const std::string folder = privateWorkingFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
        MessageBox::showMessage(tr("No folder to work in: neither XDG_STATE_HOME nor HOME names one"));
        return std::nullopt;
    }
    try {
        ExchangeFolder opened = ExchangeFolder::open(PrivateFolder::lasting(folder).path());
        // What was opened is what counts: a folder put in its place by someone else is not this user's.
        if (!opened.othersCannotWrite())
            throw std::system_error(std::make_error_code(std::errc::permission_denied));
        return opened;
    } catch (const std::system_error &failure) {
        MessageBox::showMessage(fill(tr("Cannot work in the folder \"%1\": %2"), {folder, failure.code().message()}));
    } catch (const std::exception &failure) {
        MessageBox::showMessage(fill(tr("Cannot work in the folder \"%1\": %2"), {folder, failure.what()}));
    }
    return std::nullopt;
}

} // namespace

std::optional<ExchangeFolder> chooseExchangeFolder(bool privateAsked, std::string &passedOver) {
    if (!privateAsked) {
        try {
            ExchangeFolder working = ExchangeFolder::open(".");
            if (working.othersCannotWrite())
                return working;
        } catch (const std::exception &) {
            // A working folder that cannot be opened is passed over like a shared one.
        }
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        passedOver = error ? std::filesystem::path(".").string() : current.string();
    }
    return privateExchangeFolder();
}

const ExchangeFolder &TPTBValidate::exchangeFolder() {
    if (!m_exchangeFolder)
        m_exchangeFolder = ExchangeFolder::open(".");
    return *m_exchangeFolder;
}

void TPTBValidate::setExchangeFolder(ExchangeFolder folder, const std::string &passedOver) {
    m_exchangeFolder = std::move(folder);
    if (passedOver.empty())
        return;
    // A note at the left end of the status line that stays while other messages come and go, and the whole
    // reason once at the start.
    const std::string why = fill(::tr(passedOverText), {passedOver, m_exchangeFolder->path()});
    auto *mark = m_statusLine->findChild<QLabel *>(QStringLiteral("ExchangeFolderMark"));
    if (mark == nullptr) {
        mark = new QLabel(m_statusLine);
        mark->setObjectName(QStringLiteral("ExchangeFolderMark"));
        m_statusLine->insertPermanentWidget(0, mark);
    }
    mark->setText(qtr(privateFolderMark));
    mark->setToolTip(plainToolTip(markedLines(why)));
    showStatus(why);
}

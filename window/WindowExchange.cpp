// Where the window exchanges in.log and out.log with the verifier, and what its status line says about it.

#include "Main.h"

#include "language/Language.h"
#include "ui/WindowText.h"

#include <QLabel>

using namespace logcheck;

namespace {

const char *const passedOverText = N_("The working folder %1 may be written by others: in.log and out.log are kept "
                                      "in %2, which only you can write");
const char *const privateFolderMark = N_("Private exchange folder");

} // namespace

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
    mark->setToolTip(QString::fromStdString(why));
    showStatus(why);
}

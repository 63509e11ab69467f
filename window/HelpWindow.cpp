/*
 * Builds the help dialog's page once, in the constructor, as HTML from the help sections followed
 * by the About lines. Those include the digest of the running executable, which is therefore read
 * each time a window is made.
 */
#include "HelpWindow.h"

#include "files/FileDigest.h"
#include "present/HelpText.h"
#include "ui/WindowText.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <exception>

using namespace logcheck;

namespace {

// The texts are plain, so a "<" or "&" in them must be escaped or the page would read it as
// markup.
QString escaped(const std::string &text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent), m_page(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(qtr("sealview help"));
    QString html;
    for (const HelpSection &section : helpSections()) {
        html += QStringLiteral("<h3>") + escaped(section.heading) + QStringLiteral("</h3>");
        for (const std::string &paragraph : section.paragraphs)
            html += QStringLiteral("<p>") + escaped(paragraph) + QStringLiteral("</p>");
    }
    html += QStringLiteral("<h3>") + escaped(::tr("About")) + QStringLiteral("</h3>");
    for (const std::string &line : aboutLines(SEAL_VERSION, programSha256()))
        html += QStringLiteral("<p>") + escaped(line) + QStringLiteral("</p>");
    m_page->setHtml(html);
    m_page->setOpenLinks(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Qt gives the Close button the reject role, so a click arrives as rejected(), not accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
    layout->addWidget(buttons);
    resize(720, 560);
}

std::string HelpWindow::text() const {
    return m_page->toPlainText().toStdString();
}

std::string HelpWindow::programSha256() {
    // The program as it runs, not as a path names it: a file replaced since the start is not this program.
    try {
        return digestFile("/proc/self/exe").sha256;
    } catch (const std::exception &) {
        // A failed read must not keep the help from opening, so it yields an empty digest.
        return {};
    }
}

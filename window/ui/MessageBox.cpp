/*
 * Shows modal boxes, or hands the text with its kind to the test hook when one is set, and turns
 * the button clicked into an Answer.
 */
#include "MessageBox.h"

#include "MarkedText.h"

#include "WindowText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace logcheck;

MessageBox::TestHook &MessageBox::testHook() {
    // Built on first use, so it exists whenever a hook is set; an empty hook tests false and lets
    // the real boxes show.
    static TestHook hook;
    return hook;
}

void MessageBox::setTestHook(TestHook hook) {
    testHook() = std::move(hook);
}

void MessageBox::showMessage(const std::string &text) {
    if (testHook()) {
        testHook()(Kind::Message, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), markedLines(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    // A file name in the text is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageBox::Answer MessageBox::askGoOnOrEnd(const std::string &text) {
    if (testHook())
        return testHook()(Kind::ErrorReport, text);
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), markedLines(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton *goOn = box.addButton(qtr("&Go on"), QMessageBox::AcceptRole);
    box.addButton(qtr("&End program"), QMessageBox::DestructiveRole);
    box.setDefaultButton(goOn);
    // Escape and closing the box count as going on, so the program ends only when its own button
    // is chosen.
    box.setEscapeButton(goOn);
    box.exec();
    return box.clickedButton() == goOn ? Answer::GoOn : Answer::EndProgram;
}

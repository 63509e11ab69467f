#pragma once

#include <QDialog>

#include <string>

class QTextBrowser;

// F1: the program's short help, a page of its own beside the main window, with what the program is about it:
// its version, the SHA-256 of the running program (to be matched with the published one) and its licence.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // The page as shown, plain text.
    std::string text() const;
    // The SHA-256 of the running program, read from /proc/self/exe; empty where it cannot be read.
    static std::string programSha256();

private:
    QTextBrowser *m_page;
};

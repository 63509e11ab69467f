#pragma once

#include <QDialog>

#include <string>

class QTextBrowser;

namespace logcheck {
struct CheckOutcome;
}

// One row's record as it was signed, byte for byte, beside what the grid makes of it: the record data with
// marks where it would reorder or hide text, every field numbered (those after the ninth, which the grid does not
// show, said so), the signature, the verifier's result line and the sequence number the verifier read. Opened
// with Enter or a double click on a grid row; one per window, showing the row asked for last.
class SignedDataView : public QDialog {
    Q_OBJECT

public:
    explicit SignedDataView(QWidget *parent);

    // The window's view, made on first use.
    static SignedDataView &of(QWidget &window);

    void showRow(const logcheck::CheckOutcome &outcome, int row);

    // What the view shows, as text, for tests and the clipboard.
    QString text() const;

private:
    QTextBrowser *m_text;
};

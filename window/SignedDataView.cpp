/*
 * Builds an HTML table of one grid row's signed data from a check's outcome and shows it in a
 * dialog. Each window keeps a single dialog, found again by its object name, and each request
 * replaces the whole text. Values from the log are escaped, and their hidden or reordering
 * characters made visible, before they enter the table. The rows shown depend on whether the row
 * has a record and whether the log is an event log.
 */
#include "SignedDataView.h"

#include "language/Language.h"
#include "marks/SignedRecords.h"
#include "marks/VisibleText.h"
#include "process/CheckOutcome.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace logcheck;

namespace {

// The text as HTML, its marks on a light box of their own, so that a mark never reads as the log's text; each
// plain run is isolated left to right, so that no run takes its direction from another.
QString markedHtml(std::string_view bytes) {
    // Each run is escaped before its span is put round it, so a log text such as a<b becomes
    // a&lt;b and cannot act as a tag.
    QString html;
    for (const TextRun &run : visibleRuns(bytes)) {
        const QString text = QString::fromStdString(run.text).toHtmlEscaped();
        if (run.mark)
            html += QStringLiteral("<span style=\"background-color:#ffecb3; font-size:small\">") + text +
                    QStringLiteral("</span>");
        else
            html += QStringLiteral("<span dir=\"ltr\">") + text + QStringLiteral("</span>");
    }
    return html;
}

QString plainHtml(const std::string &text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

// The caption is escaped here but the value goes in as it is, so callers must pass HTML from
// markedHtml or plainHtml.
void addRow(QString &html, const std::string &caption, const QString &value) {
    html += QStringLiteral("<tr><td valign=\"top\"><b>") + plainHtml(caption) +
            QStringLiteral("</b></td><td style=\"font-family:monospace\">") + value + QStringLiteral("</td></tr>");
}

} // namespace

// Close only hides the dialog, which stays a child of its window for the next request. The object
// name must match the one of() searches for.
SignedDataView::SignedDataView(QWidget *parent) : QDialog(parent), m_text(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("SignedDataView1"));
    resize(760, 460);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

// A new view becomes a direct child of the window, so the next call finds it and the window
// deletes it.
SignedDataView &SignedDataView::of(QWidget &window) {
    if (auto *view = window.findChild<SignedDataView *>(QStringLiteral("SignedDataView1"), Qt::FindDirectChildrenOnly))
        return *view;
    return *new SignedDataView(&window);
}

void SignedDataView::showRow(const CheckOutcome &outcome, int row) {
    setWindowTitle(QString::fromStdString(fill(::tr("Signed data of row %1"), {std::to_string(row)})));
    QString html = QStringLiteral("<table cellspacing=\"4\">");
    const std::optional<RowRecord> record = outcome.records.row(row);
    const bool events = outcome.kind == LogKind::Events;
    if (!record) {
        html += QStringLiteral("<tr><td>") +
                plainHtml(::tr("This row has no signed record: the verifier wrote it for a missing sequence number, or "
                               "its line is empty.")) +
                QStringLiteral("</td></tr>");
    } else {
        addRow(html, events ? ::tr("Event line as signed") : ::tr("Record as signed"), markedHtml(record->data));
        for (std::size_t field = 0; field < record->fields.size(); ++field) {
            // Fields count from 0 here and from 1 in the caption: with nine shown in the grid,
            // index 9 reads as field 10, not in the grid.
            const bool unshown = !events && field >= shownRecordFields;
            addRow(html,
                   fill(unshown ? ::tr("Field %1 (not in the grid)") : ::tr("Field %1"), {std::to_string(field + 1)}),
                   markedHtml(record->fields[field]));
        }
        addRow(html, events ? ::tr("Signature of the whole log") : ::tr("Signature"), markedHtml(record->signature));
        if (events) {
            // Rows count from 1, so row 1 reads eventFacts[0]. Row 0 would wrap to a huge index,
            // which the size test below turns away.
            const std::size_t index = static_cast<std::size_t>(row - 1);
            if (index < outcome.eventFacts.size())
                addRow(html, ::tr("Sequence number as checked"),
                       plainHtml(std::to_string(outcome.eventFacts[index].sequence)));
        } else {
            addRow(html, ::tr("Sequence number the verifier read"), plainHtml(std::to_string(record->sequence)));
        }
    }
    // Outside the record branch, so a row without a signed record still shows what the verifier
    // said of it.
    if (!events)
        addRow(html, ::tr("Verifier's result line"), markedHtml(outcome.records.resultLine(row)));
    // A reason is shown only while the row's flag is set; a row with flag 0 gets none even if a
    // text is held for it.
    if (const std::string reason = outcome.reasons.of(row); !reason.empty() && outcome.flags.get(row) != 0)
        addRow(html, ::tr("Why the row failed"), plainHtml(visibleText(reason)));
    // This is the result of the whole check, not of this row.
    addRow(html, ::tr("Result"), plainHtml(visibleText(outcome.caption.text())));
    html += QStringLiteral("</table>");
    m_text->setHtml(html);
    show();
    raise();
    activateWindow();
}

QString SignedDataView::text() const {
    return m_text->toPlainText();
}

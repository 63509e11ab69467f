/*
 * An optional verdict becomes one line: its kind picks the shape, the sentence and the colour, so
 * the three cannot disagree. The verdict is kept as given for callers to read back, while the text
 * is read from the label. Without a verdict both labels are emptied and the strip keeps its fixed
 * height, so nothing around it moves. The drawing needs no widget of this class and also serves
 * other views.
 */
#include "VerdictLine.h"

#include "present/VerdictText.h"
#include "ui/Colors.h"
#include "ui/WindowText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace logcheck;

namespace {

// The points in shapeOf() are fixed to this size, with 9 as the middle; they do not scale with it.
constexpr int shapeSize = 18;

// The verdict and where to look next, in one line beside the caption: "PASSED WITH PROBLEMS: 3 problems to
// review — F8" (F8 is this window's key to the next problem row).
std::string verdictLineText(const CheckVerdict &verdict) {
    const std::string word = verdictWordText(verdict);
    switch (verdict.kind) {
    case VerdictKind::Passed:
        return fill(tr("%1: every row passed, no problem to review"), {word});
    case VerdictKind::PassedWithProblems:
        return fill(tr("%1: %2 \u2014 F8"), {word, problemsText(verdict.problems)});
    case VerdictKind::Failed:
        return fill(tr("%1: not every row passed \u2014 F8 goes to the failed rows"), {word});
    case VerdictKind::NotTrusted:
        // Names what the signing key differs from: the register when the verdict carries its
        // denial, otherwise the key the person entered.
        if (verdict.deniedByRegister)
            return fill(tr("%1: Signed with another key than the key register lists for this charger"), {word});
        return fill(tr("%1: Signed with another key than the one you entered"), {word});
    case VerdictKind::Incomplete:
        return fill(tr("%1: the check did not finish"), {word});
    case VerdictKind::NothingChecked:
        // Leaves for the return after the switch, which also gives a sentence to a kind that has
        // no case here.
        break;
    }
    return fill(tr("%1: no records that could be checked"), {word});
}

// Drawn in black: the shape alone tells the verdicts apart.
QPixmap shapeOf(VerdictKind kind) {
    QPixmap pixmap(shapeSize, shapeSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0), 2.2));
    switch (kind) {
    case VerdictKind::Passed:
        painter.drawPolyline(QPolygonF({QPointF(2.5, 9.5), QPointF(7, 15), QPointF(15.5, 3)}));
        break;
    case VerdictKind::PassedWithProblems:
        // The thinner pen keeps the mark's bar and dot apart: the bar ends at 11 and the dot sits
        // at 13.5, and half a pen's width on either side leaves 0.9 between them, where the pen of
        // 2.2 would leave 0.3.
        painter.setPen(QPen(QColor(0, 0, 0), 1.6));
        painter.drawPolygon(QPolygonF({QPointF(9, 1.5), QPointF(16.5, 16), QPointF(1.5, 16)}));
        painter.drawLine(QPointF(9, 6.5), QPointF(9, 11));
        painter.drawPoint(QPointF(9, 13.5));
        break;
    case VerdictKind::Failed:
        painter.drawLine(QPointF(3, 3), QPointF(15, 15));
        painter.drawLine(QPointF(15, 3), QPointF(3, 15));
        break;
    case VerdictKind::NotTrusted:
        painter.drawEllipse(QRectF(2, 2, 14, 14));
        painter.drawLine(QPointF(4.2, 13.8), QPointF(13.8, 4.2));
        break;
    case VerdictKind::Incomplete: {
        painter.drawEllipse(QRectF(2, 2, 14, 14));
        QPainterPath half;
        // Begins at the top of the circle, where the arc starts too; from elsewhere arcTo() would
        // first draw a line to that point and the filled part would be no clean half.
        half.moveTo(9, 2);
        half.arcTo(QRectF(2, 2, 14, 14), 90, 180);
        half.closeSubpath();
        painter.fillPath(half, QColor(0, 0, 0));
        break;
    }
    case VerdictKind::NothingChecked:
        painter.drawEllipse(QRectF(2, 2, 14, 14));
        break;
    }
    return pixmap;
}

} // namespace

VerdictLine::VerdictLine(QWidget *parent) : QWidget(parent), m_shape(new QLabel(this)), m_text(new Label(this)) {
    setObjectName(QStringLiteral("VerdictLine1"));
    setFixedHeight(stripHeight);
    m_shape->setFixedSize(shapeSize, shapeSize);
    m_text->setAutoSize(false);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = m_text->font();
    font.setBold(true);
    m_text->setFont(font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 2, 16, 2);
    layout->addWidget(m_shape);
    layout->addWidget(m_text, 1);
    // Starts in the same empty state that a new run brings back.
    setVerdict(std::nullopt);
}

void VerdictLine::setVerdict(const std::optional<CheckVerdict> &verdict) {
    m_verdict = verdict;
    if (!verdict) {
        // Shape and words go together, or the last log's verdict would stand beside rows not yet
        // checked. The colour may stay: an empty caption shows none, and the next verdict sets its
        // own.
        m_shape->clear();
        m_text->setCaption("");
        return;
    }
    m_shape->setPixmap(shapeOf(verdict->kind));
    m_text->setCaption(verdictLineText(*verdict));
    // The colour repeats what the shape and the words say: green only for a pass with nothing to review.
    m_text->setFontColor(verdict->kind == VerdictKind::Passed ? clGreen
                         : verdict->passed()                  ? palette().color(QPalette::WindowText)
                                                              : clRed);
}

// Draws a new pixmap on each call, so a caller that fills many rows can keep one for each kind.
// Like other pixmaps it needs the application object to exist first.
QPixmap VerdictLine::shape(VerdictKind kind) {
    return shapeOf(kind);
}

// What is on show, so empty while there is no verdict.
std::string VerdictLine::text() const {
    return m_text->caption();
}

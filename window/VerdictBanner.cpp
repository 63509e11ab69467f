/*
 * Each state of the strip, a finished check, one under way or none yet, goes through show(), which
 * sets the sentence, the ground and the text's colour together. The verdict's kind has to be
 * stored before that call, because show() draws the shape from the stored kind. The colours and
 * the sentence are kept in the palette and the label alone, and the getters read them back from
 * there. The font is fitted again after each new sentence and each resize.
 */
#include "VerdictBanner.h"

#include "present/BannerText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace logcheck;

const QColor VerdictBanner::passedGround{0, 128, 0};
const QColor VerdictBanner::problemsGround{255, 196, 0};
const QColor VerdictBanner::failedGround{190, 0, 0};
const QColor VerdictBanner::untrustedGround{120, 0, 60};
const QColor VerdictBanner::undecidedGround{96, 96, 96};
const QColor VerdictBanner::idleGround{224, 224, 224};

namespace {

// The points below are written for this size, with the circles centred on 13, its half; another
// size needs new points.
constexpr int shapeSize = 26;
// The banner's text is as large as the strip allows, and smaller where a long sentence would be cut in a narrow
// window; below the smallest it is cut, with the whole sentence in its tooltip.
constexpr int largestTextSize = 19;
constexpr int smallestTextSize = 12;

// The verdict line's shapes, larger and in the text's colour on the banner's ground.
QPixmap shapeOf(std::optional<VerdictKind> kind, const QColor &colour) {
    QPixmap pixmap(shapeSize, shapeSize);
    // A new pixmap's content is undefined until it is filled; the transparent fill lets the
    // banner's ground show around the shape.
    pixmap.fill(Qt::transparent);
    // Without a verdict the pixmap stays blank but keeps its full size, and set on the label it
    // wipes the last shape.
    if (!kind)
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 3));
    switch (*kind) {
    case VerdictKind::Passed:
        painter.drawPolyline(QPolygonF({QPointF(3.5, 13.5), QPointF(10, 21.5), QPointF(22.5, 4.5)}));
        break;
    case VerdictKind::PassedWithProblems:
        painter.setPen(QPen(colour, 2.2));
        painter.drawPolygon(QPolygonF({QPointF(13, 2), QPointF(24, 23.5), QPointF(2, 23.5)}));
        painter.drawLine(QPointF(13, 9), QPointF(13, 16));
        painter.drawPoint(QPointF(13, 20));
        break;
    case VerdictKind::Failed:
        painter.drawLine(QPointF(4, 4), QPointF(22, 22));
        painter.drawLine(QPointF(22, 4), QPointF(4, 22));
        break;
    case VerdictKind::NotTrusted:
        painter.drawEllipse(QRectF(3, 3, 20, 20));
        // The circle has its centre at 13 and a radius of 10, so its diagonal points lie about
        // 7.07 from the centre, at 5.93 and 20.07: the bar from 6 to 20 just meets the ring.
        painter.drawLine(QPointF(6, 20), QPointF(20, 6));
        break;
    case VerdictKind::Incomplete: {
        painter.drawEllipse(QRectF(3, 3, 20, 20));
        QPainterPath half;
        half.moveTo(13, 3);
        // Angles run counter-clockwise from three o'clock: 90 is the top, and 180 more pass the
        // left side to the bottom, so the left half is filled.
        half.arcTo(QRectF(3, 3, 20, 20), 90, 180);
        half.closeSubpath();
        painter.fillPath(half, colour);
        break;
    }
    case VerdictKind::NothingChecked:
        painter.drawEllipse(QRectF(3, 3, 20, 20));
        break;
    }
    return pixmap;
}

} // namespace

VerdictBanner::VerdictBanner(QWidget *parent) : QWidget(parent), m_shape(new QLabel(this)), m_text(new QLabel(this)) {
    setObjectName(QStringLiteral("VerdictBanner1"));
    setFixedHeight(stripHeight);
    // The ground is the palette's Window colour, which a plain child widget paints only with this
    // set.
    setAutoFillBackground(true);
    m_shape->setFixedSize(shapeSize, shapeSize);
    m_text->setObjectName(QStringLiteral("VerdictBannerText"));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long sentence in a narrow window is cut, never pushing the window wider than the screen.
    m_text->setMinimumWidth(0);
    // With its size hint ignored, the label's width comes from the layout and not from the text,
    // so fitText() can change the font without changing the room it measures.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont font = m_text->font();
    font.setBold(true);
    font.setPixelSize(largestTextSize);
    m_text->setFont(font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 4);
    layout->setSpacing(10);
    layout->addWidget(m_shape);
    layout->addWidget(m_text, 1);
    // Comes last, since it already writes to both labels.
    showNoVerdict(false);
}

void VerdictBanner::showOutcome(const CheckOutcome &outcome) {
    m_kind = outcome.verdict.kind;
    const QColor white(255, 255, 255);
    switch (outcome.verdict.kind) {
    case VerdictKind::Passed:
        show(verdictBannerText(outcome), passedGround, white);
        return;
    case VerdictKind::PassedWithProblems:
        show(verdictBannerText(outcome), problemsGround, QColor(0, 0, 0));
        return;
    case VerdictKind::Failed:
        show(verdictBannerText(outcome), failedGround, white);
        return;
    case VerdictKind::NotTrusted:
        show(verdictBannerText(outcome), untrustedGround, white);
        return;
    // Both kinds leave the switch for the call below and share the undecided ground; shape and
    // sentence tell them apart.
    case VerdictKind::Incomplete:
    case VerdictKind::NothingChecked:
        break;
    }
    show(verdictBannerText(outcome), undecidedGround, white);
}

void VerdictBanner::showNoVerdict(bool running) {
    // Without the reset, show() would draw the last verdict's shape beside a text that gives none.
    m_kind.reset();
    show(running ? checkRunningBannerText() : noCheckBannerText(), idleGround, QColor(0, 0, 0));
}

void VerdictBanner::show(const std::string &text, const QColor &ground, const QColor &textColour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, textColour);
    setPalette(palette);
    m_text->setPalette(palette);
    m_text->setText(QString::fromStdString(text));
    m_text->setToolTip(m_text->text());
    m_shape->setPixmap(shapeOf(m_kind, textColour));
    fitText();
}

// Starts at the largest size each time, so that the text grows again when the strip widens. A
// sentence 480 pixels wide at 19 needs, if it scales evenly, about 404 at 16 and 379 at 15; in a
// room of 400 it gets 15. When no size fits, the loop ends with the font at the smallest, and that
// one is set.
void VerdictBanner::fitText() {
    QFont font = m_text->font();
    const int room = m_text->contentsRect().width();
    for (int size = largestTextSize; size >= smallestTextSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(m_text->text()) <= room)
            break;
    }
    m_text->setFont(font);
}

void VerdictBanner::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fitText();
}

std::string VerdictBanner::text() const {
    return m_text->text().toStdString();
}

QColor VerdictBanner::ground() const {
    return palette().color(QPalette::Window);
}

QColor VerdictBanner::textColour() const {
    return palette().color(QPalette::WindowText);
}

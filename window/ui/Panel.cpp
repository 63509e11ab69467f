/*
 * Keeps right-anchored children at their distance from the right edge and limits the labels beside
 * them. captureAnchors records the distances at the panel's present width; each resize then moves
 * the recorded children first and sets the label limits from their new positions.
 */
#include "Panel.h"

#include "Label.h"

#include <QVariant>

#include <algorithm>

Panel::Panel(QWidget *parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void Panel::captureAnchors() {
    // Starts afresh, so a repeated call replaces the old distances. A distance runs from the
    // panel's right edge to the child's left edge: at width 800 a child at x 700 gets 100, and at
    // width 900 it moves to 800.
    m_rightAnchored.clear();
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QStringList anchors = child->property("anchors").toString().split(u',', Qt::SkipEmptyParts);
        if (anchors.contains(QStringLiteral("right")) && !anchors.contains(QStringLiteral("left")))
            m_rightAnchored.push_back({child, width() - child->x()});
    }
    // Side by side: the controls at the left, a label's least room, the gap and the anchored controls.
    int leftNeeds = 0;
    int rightNeeds = 0;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool anchored = std::any_of(m_rightAnchored.begin(), m_rightAnchored.end(),
                                          [child](const RightAnchor &anchor) { return anchor.child == child; });
        if (anchored)
            rightNeeds = std::max(rightNeeds, width() - child->x());
        else if (qobject_cast<Label *>(child) != nullptr)
            leftNeeds = std::max(leftNeeds, child->x() + leastLabelWidth + labelGap);
        else
            leftNeeds = std::max(leftNeeds, child->x() + child->width() + labelGap);
    }
    // With a button ending at 90, a label at 120 and anchored controls needing 100, the left side
    // needs 120 + 120 + 16 = 256 and the minimum is 356. It is capped at the present width, so
    // this call does not force the panel wider.
    setMinimumWidth(std::min(leftNeeds + rightNeeds, width()));
    limitLabels();
}

void Panel::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    placeAnchored();
}

void Panel::placeAnchored() {
    for (const RightAnchor &anchor : m_rightAnchored)
        if (anchor.child)
            anchor.child->move(width() - anchor.distance, anchor.child->y());
    limitLabels();
}

void Panel::limitLabels() {
    // Hidden anchored controls take no room. isVisibleTo gives the right answer even before the
    // panel itself is shown.
    int anchoredLeft = width();
    for (const RightAnchor &anchor : m_rightAnchored)
        if (anchor.child && anchor.child->isVisibleTo(this))
            anchoredLeft = std::min(anchoredLeft, anchor.child->x());
    for (Label *label : findChildren<Label *>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool anchored = std::any_of(m_rightAnchored.begin(), m_rightAnchored.end(),
                                          [label](const RightAnchor &anchor) { return anchor.child == label; });
        // With the anchored controls starting at 700, a label at 120 may grow to 564. A negative
        // result is raised to 0 by setWidthLimit.
        if (!anchored && label->x() < anchoredLeft)
            label->setWidthLimit(anchoredLeft - labelGap - label->x());
    }
}

Splitter::Splitter(QWidget *parent) : QFrame(parent) {
    setCursor(Qt::SizeVerCursor);
}

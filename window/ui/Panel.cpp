#include "Panel.h"

#include <QVariant>

Panel::Panel(QWidget *parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void Panel::captureAnchors() {
    m_rightAnchored.clear();
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QStringList anchors = child->property("anchors").toString().split(u',', Qt::SkipEmptyParts);
        if (anchors.contains(QStringLiteral("right")) && !anchors.contains(QStringLiteral("left")))
            m_rightAnchored.push_back({child, width() - child->x()});
    }
}

void Panel::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    placeAnchored();
}

void Panel::placeAnchored() {
    for (const RightAnchor &anchor : m_rightAnchored)
        if (anchor.child)
            anchor.child->move(width() - anchor.distance, anchor.child->y());
}

Splitter::Splitter(QWidget *parent) : QFrame(parent) {
    setCursor(Qt::SizeVerCursor);
}

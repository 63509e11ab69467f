#pragma once

#include <QFrame>
#include <QPointer>

#include <vector>

// A raised panel whose children sit at fixed positions. A child whose dynamic property "anchors" names
// "right" but not "left" keeps its distance from the panel's right edge when the panel is resized.
class Panel : public QFrame {
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);

    // Takes the distances to keep from the panel's present size; called once the panel has its design size.
    void captureAnchors();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct RightAnchor {
        QPointer<QWidget> child;
        int distance;
    };
    void placeAnchored();

    std::vector<RightAnchor> m_rightAnchored;
};

// The thin bar along the top edge of the window. Nothing lies above it for it to resize, so it only
// shows the vertical-resize cursor.
class Splitter : public QFrame {
    Q_OBJECT

public:
    explicit Splitter(QWidget *parent = nullptr);
};

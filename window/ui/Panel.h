#pragma once

#include <QFrame>
#include <QPointer>

#include <vector>

// A raised panel whose children sit at fixed positions. A child whose dynamic property "anchors" names
// "right" but not "left" keeps its distance from the panel's right edge when the panel is resized. The labels
// between the left-hand controls and the anchored ones (the result caption, and any line put under it) take
// the room left between them and are cut beyond it, so that no control ever covers another; the panel is
// never made narrower than its controls need side by side.
class Panel : public QFrame {
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);

    // Takes the distances to keep from the panel's present size; called once the panel has its design size,
    // and again when a control is added.
    void captureAnchors();

    // The least room a label between the controls is given before the panel stops getting narrower.
    static constexpr int leastLabelWidth = 120;
    // The gap kept between a label and the anchored controls right of it.
    static constexpr int labelGap = 16;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct RightAnchor {
        QPointer<QWidget> child;
        int distance;
    };
    void placeAnchored();
    void limitLabels();

    std::vector<RightAnchor> m_rightAnchored;
};

// The thin bar along the top edge of the window. Nothing lies above it for it to resize, so it only
// shows the vertical-resize cursor.
class Splitter : public QFrame {
    Q_OBJECT

public:
    explicit Splitter(QWidget *parent = nullptr);
};

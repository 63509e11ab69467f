#pragma once

#include <QColor>
#include <QLabel>

#include <string>

// A text label with a caption and a font colour. With autoSize on (the default) it takes the size of
// its caption whenever the caption or the font changes, up to its width limit; its position stays. A
// caption wider than the label is cut with "…" and shows whole in a tooltip.
class Label : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit Label(QWidget *parent = nullptr);

    std::string caption() const;
    void setCaption(const std::string &caption);

    QColor fontColor() const;
    void setFontColor(const QColor &colour);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    // The widest an auto-sized label grows; QWIDGETSIZE_MAX for no limit.
    int widthLimit() const { return m_widthLimit; }
    void setWidthLimit(int limit);

    // Whether the caption is shown cut, for want of room, even in the smallest font it may shrink to.
    bool isElided() const;

    // The font the caption is shown in: the label's own, or where the caption is wider than its room, a smaller
    // one down to smallestScale of it, so that a long caption is read whole before it is cut.
    QFont shownFont() const;
    static constexpr double smallestScale = 0.5;

    // A label in a layout can be given less room than its caption takes: it is cut then, never pushing the
    // controls beside it out of the window.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToCaption();

    bool m_autoSize = true;
    int m_widthLimit = QWIDGETSIZE_MAX;
};

#pragma once

#include <QColor>
#include <QLabel>

#include <string>

// A text label with a caption and a font colour. With autoSize on (the default) it takes the size of
// its caption whenever the caption or the font changes; its position stays.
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

protected:
    bool event(QEvent *event) override;

private:
    void fitToCaption();

    bool m_autoSize = true;
};

#pragma once

#include "ui/Label.h"
#include "verdict/CheckVerdict.h"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QPixmap;

// The line under the result label with the check's overall verdict: a shape that reads without colour (a tick,
// a triangle, a cross, a barred circle, a half circle, an empty circle) and the verdict with where to look next.
// The result label keeps its caption; this line says what the caption cannot.
class VerdictLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 30;

    explicit VerdictLine(QWidget *parent = nullptr);

    // None before a run, or while one is under way.
    void setVerdict(const std::optional<logcheck::CheckVerdict> &verdict);

    const std::optional<logcheck::CheckVerdict> &verdict() const { return m_verdict; }
    std::string text() const;

    // The verdict's shape, drawn in black, for other views of verdicts (a folder's table).
    static QPixmap shape(logcheck::VerdictKind kind);

private:
    std::optional<logcheck::CheckVerdict> m_verdict;
    QLabel *m_shape;
    Label *m_text;
};

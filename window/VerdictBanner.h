#pragma once

#include "process/CheckOutcome.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;

// The verdict as a person takes it away, in a broad strip above the grid: what to do with the log, in lay words,
// on a ground coloured by the verdict, beside a white shape that reads without colour. Green ground only for a
// log that passed with nothing to review. The result label keeps its caption and colour; this says what they
// cannot: that a green caption was signed with another key than the person's, or holds problems to review.
class VerdictBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 40;
    // The ground of each verdict. Text on them is white, but on the amber of problems to review, where it is black.
    static const QColor passedGround;
    static const QColor problemsGround;
    static const QColor failedGround;
    static const QColor untrustedGround;
    static const QColor undecidedGround;
    static const QColor idleGround;

    explicit VerdictBanner(QWidget *parent = nullptr);

    // The verdict of a finished check.
    void showOutcome(const logcheck::CheckOutcome &outcome);
    // Before any check (running false), or while one is under way.
    void showNoVerdict(bool running);

    std::string text() const;
    QColor ground() const;
    QColor textColour() const;
    const std::optional<logcheck::VerdictKind> &kind() const { return m_kind; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitText();
    void show(const std::string &text, const QColor &ground, const QColor &textColour);

    std::optional<logcheck::VerdictKind> m_kind;
    QLabel *m_shape;
    QLabel *m_text;
};

// The text colour of a row that passed while the log's key is not trusted: neither the green of what was proved
// nor the red of a failed row, since every signature verified, only with a key that proves nothing of the charger.
inline const QColor clUntrustedRow{150, 80, 0};

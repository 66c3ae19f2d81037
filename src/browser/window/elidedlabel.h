#pragma once
// A status bar panel: asks for room for its whole text (at least a width of its own), gives way
// down to a few characters when the bar is narrow, and then shows its text cut with "…" and the
// whole of it as tool tip.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The width asked for even when the text is shorter.
    void SetPreferredWidth(int width);
    // The text does not fit and is shown cut.
    bool IsElided() const;
    // What the tool tip shows: the whole text when it is cut, then the label's own tool tip.
    QString ShownToolTip() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int textWidth() const;
    int leastWidth() const;

    int m_preferredWidth = 0;
    // The status bar asks for the size hints on every layout pass: the widths are measured
    // again only for another text or font.
    mutable QString m_measuredText;
    mutable int m_textWidth = -1;
    mutable int m_leastWidth = -1;
};

#pragma once
// The find bar of a browser window: a text box (Japanese input allowed), 前へ and 次へ, the
// count of matches and a close button. Searches as the text is typed; Enter finds the next
// match, Shift+Enter the previous one, Esc closes the bar.

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QLineEdit *txtFind = nullptr;
    QToolButton *cmdPrevious = nullptr;
    QToolButton *cmdNext = nullptr;
    QLabel *lblCount = nullptr;
    QToolButton *cmdClose = nullptr;

    // Shows the bar with its text selected, ready for typing.
    void Open();
    // Hides the bar; Closed follows.
    void Close();
    // Asks for the next or previous match of the current text.
    void FindAgain(bool backward);
    // The answer to the last search: active match (1-based, 0 for none) of total.
    void ShowResult(int active, int total);

signals:
    void FindRequested(const QString &text, bool backward);
    void Closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

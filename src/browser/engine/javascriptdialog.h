#pragma once
// The box that a page's alert(), confirm() and prompt() show: a sheet over the page's own
// browser window, which it alone blocks (every other window and the frame stay usable).
// Japanese title naming the page's site in full, the page's text as plain text that scrolls when it
// does not fit, OK and キャンセル, and from the second box of a page on a check box that
// stops further boxes of that page.

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTextEdit;
class QUrl;

class JavaScriptDialog : public QWidget {
    Q_OBJECT
public:
    enum Kind { Alert, Confirm, Prompt };

    // Covers host (the browser window) until deleted; offerStop shows the check box.
    JavaScriptDialog(Kind kind, const QUrl &page, const QString &message, const QString &defaultValue,
                     bool offerStop, QWidget *host);
    ~JavaScriptDialog() override;

    // The text of the title line: "Web ページからのメッセージ - " (or "…の入力 - ") and the site,
    // which the box shows whole, broken over more lines where the width asks for it.
    QString Title() const;
    bool Accepted() const { return m_accepted; }
    QString TextValue() const;
    bool StopChecked() const;

    QLabel *lblTitle = nullptr;
    QTextEdit *txtMessage = nullptr;
    QLineEdit *txtValue = nullptr;    // prompt() only
    QCheckBox *chkStop = nullptr;     // from the second box of a page on
    QDialogButtonBox *cmdButtons = nullptr;

signals:
    // OK, キャンセル, Enter or Esc; the owner reads the answer and deletes the box.
    void Finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Finish(bool accepted);
    // Fills the host and puts the box inside what is visible of it on the screen.
    void Place();
    // Keeps the window's own controls from taking input while the box is up.
    void DisableHost();

    QString m_title;
    QPointer<QWidget> m_host;
    QFrame *m_panel = nullptr;
    QList<QPointer<QWidget>> m_disabled;
    bool m_accepted = false;
    bool m_finished = false;
};

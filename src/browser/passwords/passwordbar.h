#pragma once
// The offer to keep a sign-in: a bar over the top of the page with the question, 保存 (or 更新),
// 今回は保存しない (the default, also Esc) and このサイトでは保存しない. Never modal; it follows
// the web view it covers. It also tells, with one 閉じる, why nothing can be saved.

#include "browser/pagebar.h"

class QLabel;
class QPushButton;

class PasswordBar : public PageBar {
    Q_OBJECT
public:
    enum class Answer { Save, NotNow, Never };

    explicit PasswordBar(QWidget *view);

    // Made when the bar first shows: most windows never offer or tell.
    QLabel *lblQuestion = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdNotNow = nullptr;
    QPushButton *cmdNever = nullptr;

    // update: the site's kept password for that user differs, 更新 instead of 保存.
    void Offer(const QString &site, bool update);
    // A message with 閉じる only.
    void Tell(const QString &text);

signals:
    void Answered(PasswordBar::Answer answer);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void Show(const QString &text, bool offer);
    void Choose(Answer answer);
};

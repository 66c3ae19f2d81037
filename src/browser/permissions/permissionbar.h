#pragma once
// The question a page's request brings: a bar over the top of the page with the question,
// 許可, 拒否 (the default) and "このサイトについて記憶する". It follows the web view it covers.

#include <QFrame>

class QCheckBox;
class QLabel;
class QPushButton;

class PermissionBar : public QFrame {
    Q_OBJECT
public:
    // Covers the top of the view, a sibling of it in the same window.
    explicit PermissionBar(QWidget *view);

    QLabel *lblQuestion;
    QPushButton *cmdAllow;
    QPushButton *cmdDeny;
    QCheckBox *chkRemember;

    // Shows the question with "remember" unchecked.
    void Ask(const QString &question);

signals:
    void Answered(bool allowed, bool remember);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Answer(bool allowed);
    void FollowView();

    QWidget *m_view;
};

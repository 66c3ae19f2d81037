#pragma once
// The question a page's request brings: a bar over the top of the page with the question,
// 許可, 拒否 (the default) and "このサイトについて記憶する". It follows the web view it covers.
// For a moment after a question appears or changes its controls take no input, so that a click
// or key meant for the page (the second click of a double click) cannot answer it.

#include "browser/pagebar.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class PermissionBar : public PageBar {
    Q_OBJECT
public:
    // Covers the top of the view, a sibling of it in the same window.
    explicit PermissionBar(QWidget *view);

    // Made with the first question: most windows never ask one.
    QLabel *lblQuestion = nullptr;
    QPushButton *cmdAllow = nullptr;
    QPushButton *cmdDeny = nullptr;
    QCheckBox *chkRemember = nullptr;

    // Shows the question with "remember" unchecked; the controls take input once the input
    // delay has passed.
    void Ask(const QString &question);
    // True once the controls take input for the question shown.
    bool TakesInput() const;

    // The input delay of every bar, in milliseconds (1000 unless changed); a change holds for
    // the questions that appear after it.
    static int InputDelay();
    static void SetInputDelay(int ms);

signals:
    void Answered(bool allowed, bool remember);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void Answer(bool allowed);
    void SetTakesInput(bool takes);

    QTimer *m_inputDelay;
};

#pragma once
// A bar over the top of a page: a sibling of the web view in its window that covers the view's
// top edge, in the tool-tip colours, and follows the view when it moves or changes size.

#include <QFrame>

class PageBar : public QFrame {
    Q_OBJECT
public:
    explicit PageBar(QWidget *view);

protected:
    // Places the bar over the top of the view and shows it in front.
    void ShowOverView();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FollowView();

    QWidget *m_view;
};

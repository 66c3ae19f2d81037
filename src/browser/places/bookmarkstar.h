#pragma once
// The star at the end of the address box: filled when the page is bookmarked; a click (or
// Ctrl+D through the frame) bookmarks the page and opens a small popup to name it, choose its
// folder or remove it.

#include <QObject>

class BookmarkPopup;

class QAction;
class QLineEdit;
class WebView;

class BookmarkStar : public QObject {
    Q_OBJECT
public:
    BookmarkStar(QLineEdit *box, WebView *view);

    // Bookmarks the page shown (into the root folder) unless it is, and opens the popup on it;
    // nullptr without a page.
    BookmarkPopup *Edit();
    bool Filled() const { return m_filled; }

private:
    void Update();

    QLineEdit *m_box;
    WebView *m_view;
    QAction *m_action;
    bool m_filled = false;
};

#pragma once
// Records a browser window's page visits in global history: each committed navigation of the
// page itself (not of a frame) that the block lists allow, and the title when it arrives.
// A private window gets none.

#include <QObject>

class WebView;

class VisitRecorder : public QObject {
    Q_OBJECT
public:
    VisitRecorder(WebView *view, QObject *parent);

private:
    void Committed();
    void LoadEnded();
    void TitleChanged();

    WebView *m_view;
    // A reload keeps the page's address, so it ends without a commit of its own.
    bool m_committed = true;
};

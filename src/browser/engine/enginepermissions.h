#pragma once
// A page's permission requests in the browser's own kinds, and the answers given back to the
// engine, over the engine's request API of each Qt version.

#include "browser/pagepermission.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QtGlobal>
#include <QUrl>
#include <QWebEnginePage>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

class EnginePermissions : public QObject {
    Q_OBJECT
public:
    EnginePermissions(QWebEnginePage *page, QObject *parent);

    // The user's answer to one Requested, for that origin and kind only.
    void Answer(const QUrl &origin, PagePermission kind, bool allowed);
    // Ends what the page was allowed for its document: the engine asks again, and the capture
    // it was allowed stops being shown.
    void EndDocumentAnswers();

signals:
    void Requested(const QUrl &origin, PagePermission kind);
    void RequestCanceled(const QUrl &origin, PagePermission kind);
    void CaptureChanged(bool camera, bool microphone, bool screen);

private:
    void SetCapture(PagePermission kind, bool on);

    QWebEnginePage *m_page;
    // Camera, microphone, screen: allowed to the current document.
    bool m_capture[3] = {};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QList<QWebEnginePermission> m_permissions; // asked, not yet answered
#else
    // The answers the engine keeps for the whole profile until told otherwise.
    QList<QPair<QUrl, QWebEnginePage::Feature>> m_kept;
#endif
};

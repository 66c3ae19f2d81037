#pragma once
// A page's permission requests in the browser's own kinds, and the answers given back to the
// engine, over the engine's request API of each Qt version. The engine keeps some answers for
// the whole profile and site: those stand for the remembered answer, or for a page that was
// allowed and still shows its document, and otherwise are back to "ask".

#include "browser/pagepermission.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QtGlobal>
#include <QUrl>
#include <QWebEnginePage>

#include <optional>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

class QWebEngineProfile;

class EnginePermissions : public QObject {
    Q_OBJECT
public:
    EnginePermissions(QWebEnginePage *page, QObject *parent);
    ~EnginePermissions() override;

    // The user's answer to one Requested, for that origin and kind only.
    void Answer(const QUrl &origin, PagePermission kind, bool allowed);
    // Ends what the page was allowed for its document: the engine asks again, and the capture
    // it was allowed stops being shown.
    void EndDocumentAnswers();
    // The document is gone (replaced, or its renderer ended), and its requests with it.
    void EndDocument();
    // The site's remembered answer of the kind (none: not remembered), in force in the engine
    // for the kinds it reads without asking, until told otherwise.
    void Stand(const QUrl &site, PagePermission kind, std::optional<bool> allowed);
    // The origin of an address, as the engine names the site that asks.
    static QUrl SiteOf(const QUrl &address);

signals:
    // site: the origin of the page's document when the request came.
    void Requested(const QUrl &origin, PagePermission kind, const QUrl &site);
    void RequestCanceled(const QUrl &origin, PagePermission kind);
    void CaptureChanged(bool camera, bool microphone, bool screen);

private:
    void SetCapture(PagePermission kind, bool on);
    QUrl Site() const;

    QWebEnginePage *m_page;
    // Camera, microphone, screen: allowed to the current document.
    bool m_capture[3] = {};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QList<QWebEnginePermission> m_permissions; // asked, not yet answered
#else
    // The engine's answer for the whole profile, from the remembered one or the grants kept.
    void Settle(const QUrl &origin, QWebEnginePage::Feature feature);
    // The first unanswered media request of the origin and kind, -1 for none.
    int indexOfMedia(const QUrl &origin, QWebEnginePage::Feature feature) const;
    void AnswerMediaInTurn();
    void Keep(const QPair<QUrl, QWebEnginePage::Feature> &grant);
    void EndKept();

    // The engine answers a page's media requests one at a time, first come first: an answer
    // for a later one waits here for its turn.
    struct MediaRequest {
        QUrl origin;
        QWebEnginePage::Feature feature;
        std::optional<bool> allowed;
    };
    QList<MediaRequest> m_media;

    // Named only, never reached through: the profile may go before this.
    const QWebEngineProfile *m_profile;
    // Grants of this page's document that the engine keeps for the whole profile, per site.
    QList<QPair<QUrl, QWebEnginePage::Feature>> m_kept;
#endif
};

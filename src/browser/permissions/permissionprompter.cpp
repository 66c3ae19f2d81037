#include "browser/permissions/permissionprompter.h"

#include "browser/permissions/permissionbar.h"
#include "browser/permissions/permissionstore.h"
#include "browser/webview.h"

#include <QEvent>

namespace {

QString answerKey(const QUrl &site, const QUrl &embedded, PagePermission kind)
{
    return site.toString() + u' ' + embedded.toString() + u' ' + PagePermissions::Key(kind);
}

} // namespace

PermissionPrompter::PermissionPrompter(QWidget *window, WebView *view, PermissionBar *bar, bool privateWindow)
    : QObject(window), m_view(view), m_bar(bar), m_private(privateWindow)
{
    if (m_private)
        PermissionStore::HoldPrivate();
    connect(view, &WebView::PermissionRequested, this, &PermissionPrompter::onRequested);
    connect(view, &WebView::PermissionRequestCanceled, this, &PermissionPrompter::onCanceled);
    connect(view, &WebView::DocumentStarted, this, &PermissionPrompter::onDocumentStarted);
    connect(view, &WebView::DocumentCommitted, this, &PermissionPrompter::EndQuestions);
    connect(view, &WebView::DocumentComing, this, &PermissionPrompter::TellRemembered);
    // A dead renderer's question must not grant its next document anything.
    connect(view, &WebView::RendererTerminated, this, &PermissionPrompter::EndQuestions);
    connect(bar, &PermissionBar::Answered, this, &PermissionPrompter::onAnswered);
    window->installEventFilter(this);
}

PermissionPrompter::~PermissionPrompter()
{
    if (m_private && !m_closed)
        PermissionStore::ReleasePrivate();
}

bool PermissionPrompter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && event->isAccepted())
        RefuseAll();
    return QObject::eventFilter(watched, event);
}

void PermissionPrompter::RefuseAll()
{
    // A private window lets go of the private answers when it closes, not when it is deleted
    // later.
    if (m_private && !m_closed)
        PermissionStore::ReleasePrivate();
    m_closed = true;
    EndQuestions();
}

void PermissionPrompter::EndQuestions()
{
    m_bar->hide();
    m_answers.clear();
    const QList<Request> pending = std::exchange(m_pending, {});
    for (const Request &request : pending)
        Answer(request, false);
}

PermissionStore::Answer PermissionPrompter::Remembered(const Request &request) const
{
    return m_private ? PermissionStore::RememberedPrivately(request.site, request.kind, request.Embedded())
                     : PermissionStore::Remembered(request.site, request.kind, request.Embedded());
}

void PermissionPrompter::TellRemembered(const QUrl &site)
{
    // Every navigation of every window tells them: the store is opened once for all kinds.
    const QList<PagePermission> kinds = PagePermissions::All();
    QList<PermissionStore::Answer> answers;
    if (m_private) {
        for (const PagePermission kind : kinds)
            answers.append(Remembered(Request{site, site, kind}));
    } else {
        answers = PermissionStore::Remembered(site, kinds);
    }
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const PagePermission kind = kinds.at(i);
        const PermissionStore::Answer answer = answers.at(i);
        m_view->StandingAnswer(site, kind, answer == PermissionStore::Answer::None
                                               ? std::nullopt
                                               : std::optional<bool>(answer == PermissionStore::Answer::Allowed));
    }
}

void PermissionPrompter::onRequested(const QUrl &origin, PagePermission kind, const QUrl &site)
{
    const Request request{origin, site.isEmpty() ? origin : site, kind};
    if (m_closed) {
        Answer(request, false);
        return;
    }
    const PermissionStore::Answer remembered = Remembered(request);
    if (remembered != PermissionStore::Answer::None) {
        Answer(request, remembered == PermissionStore::Answer::Allowed);
        return;
    }
    const auto given = m_answers.constFind(answerKey(request.site, request.Embedded(), kind));
    if (given != m_answers.constEnd()) {
        Answer(request, *given);
        return;
    }
    // Asked again while unanswered: the one question answers them all.
    if (m_pending.contains(request))
        return;
    // One frame of another site may ask at a time; while any question is open, further frames
    // of other sites are refused, so that hidden frames cannot queue questions by the dozen.
    if (!request.Embedded().isEmpty() && !m_pending.isEmpty()) {
        Answer(request, false);
        return;
    }
    m_pending.append(request);
    if (m_pending.size() == 1)
        AskNext();
}

void PermissionPrompter::onCanceled(const QUrl &origin, PagePermission kind)
{
    for (int index = 0; index < m_pending.size(); ++index) {
        if (m_pending[index].origin == origin && m_pending[index].kind == kind) {
            m_pending.removeAt(index);
            if (index == 0)
                AskNext();
            return;
        }
    }
}

void PermissionPrompter::onDocumentStarted()
{
    // What was allowed goes with the old document; its open questions stay until the new one
    // has replaced it (the navigation may come to nothing).
    m_answers.clear();
}

void PermissionPrompter::onAnswered(bool allowed, bool remember)
{
    if (m_pending.isEmpty())
        return;
    const Request request = m_pending.takeFirst();
    if (remember && m_private)
        PermissionStore::RememberPrivately(request.site, request.kind, allowed, request.Embedded());
    else if (remember)
        PermissionStore::Remember(request.site, request.kind, allowed, request.Embedded());
    else
        m_answers.insert(answerKey(request.site, request.Embedded(), request.kind), allowed);
    Answer(request, allowed);
    if (remember && request.Embedded().isEmpty() && m_view)
        m_view->StandingAnswer(request.site, request.kind, allowed);
    AskNext();
}

void PermissionPrompter::Answer(const Request &request, bool allowed)
{
    if (m_view)
        m_view->AnswerPermission(request.origin, request.kind, allowed);
}

void PermissionPrompter::AskNext()
{
    if (m_pending.isEmpty()) {
        m_bar->hide();
        return;
    }
    const Request &next = m_pending.first();
    m_bar->Ask(PagePermissions::Question(next.site, next.kind, next.Embedded()));
}

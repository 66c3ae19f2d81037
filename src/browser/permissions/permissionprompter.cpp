#include "browser/permissions/permissionprompter.h"

#include "browser/permissions/permissionbar.h"
#include "browser/permissions/permissionstore.h"
#include "browser/webview.h"

#include <QEvent>

namespace {

QString answerKey(const QUrl &origin, PagePermission kind)
{
    return origin.toString() + u' ' + PagePermissions::Key(kind);
}

} // namespace

PermissionPrompter::PermissionPrompter(QWidget *window, WebView *view, PermissionBar *bar)
    : QObject(window), m_view(view), m_bar(bar)
{
    connect(view, &WebView::PermissionRequested, this, &PermissionPrompter::onRequested);
    connect(view, &WebView::PermissionRequestCanceled, this, &PermissionPrompter::onCanceled);
    connect(view, &WebView::DocumentStarted, this, &PermissionPrompter::onDocumentStarted);
    connect(bar, &PermissionBar::Answered, this, &PermissionPrompter::onAnswered);
    window->installEventFilter(this);
}

bool PermissionPrompter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && event->isAccepted())
        RefuseAll();
    return QObject::eventFilter(watched, event);
}

void PermissionPrompter::RefuseAll()
{
    m_closed = true;
    m_bar->hide();
    const QList<Request> pending = std::exchange(m_pending, {});
    for (const Request &request : pending)
        Answer(request, false);
}

void PermissionPrompter::onRequested(const QUrl &origin, PagePermission kind)
{
    const Request request{origin, kind};
    if (m_closed) {
        Answer(request, false);
        return;
    }
    const PermissionStore::Answer remembered = PermissionStore::Remembered(origin, kind);
    if (remembered != PermissionStore::Answer::None) {
        Answer(request, remembered == PermissionStore::Answer::Allowed);
        return;
    }
    const auto given = m_answers.constFind(answerKey(origin, kind));
    if (given != m_answers.constEnd()) {
        Answer(request, *given);
        return;
    }
    // Asked again while unanswered: the one question answers them all.
    if (m_pending.contains(request))
        return;
    m_pending.append(request);
    if (m_pending.size() == 1)
        AskNext();
}

void PermissionPrompter::onCanceled(const QUrl &origin, PagePermission kind)
{
    const int index = m_pending.indexOf(Request{origin, kind});
    if (index < 0)
        return;
    m_pending.removeAt(index);
    if (index == 0)
        AskNext();
}

void PermissionPrompter::onDocumentStarted()
{
    // The old document's requests went with it; an answer now would reach the new one.
    m_answers.clear();
    m_pending.clear();
    m_bar->hide();
}

void PermissionPrompter::onAnswered(bool allowed, bool remember)
{
    if (m_pending.isEmpty())
        return;
    const Request request = m_pending.takeFirst();
    if (remember)
        PermissionStore::Remember(request.origin, request.kind, allowed);
    else
        m_answers.insert(answerKey(request.origin, request.kind), allowed);
    Answer(request, allowed);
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
    m_bar->Ask(PagePermissions::Question(m_pending.first().origin, m_pending.first().kind));
}

#include "browser/engine/startpagehandler.h"

#include "browser/startpage.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

void StartPageHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestUrl().toString(QUrl::RemoveQuery | QUrl::RemoveFragment) != StartPageAddress()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The engine reads the buffer on its own thread until the job goes, so the job owns it.
    auto *body = new QBuffer(job);
    body->setData(StartPageHtml().toUtf8());
    job->reply(QByteArrayLiteral("text/html"), body);
}

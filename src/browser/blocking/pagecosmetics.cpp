#include "browser/blocking/pagecosmetics.h"

#include "browser/blocking/contentblocker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// A constructed sheet needs no element in the document, so it goes in before there is one.
QString scriptFor(const QByteArray &sheet)
{
    const QByteArray css = QJsonDocument(QJsonArray{QString::fromUtf8(sheet)}).toJson(QJsonDocument::Compact);
    return QStringLiteral("(function(){var css=%1[0];try{var s=new CSSStyleSheet();s.replaceSync(css);"
                          "document.adoptedStyleSheets=document.adoptedStyleSheets.concat([s]);}catch(e){"
                          "var e2=document.createElement('style');e2.textContent=css;"
                          "document.addEventListener('DOMContentLoaded',function(){"
                          "(document.head||document.documentElement).appendChild(e2);});}})();")
        .arg(QString::fromUtf8(css));
}

} // namespace

PageCosmetics::PageCosmetics(QWebEnginePage *page) : QObject(page), m_page(page)
{
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            Prepare(info.url());
    });
}

QString PageCosmetics::ScriptName()
{
    return QStringLiteral("quorvel-element-hiding");
}

void PageCosmetics::Prepare(const QUrl &address)
{
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.find(ScriptName()))
        scripts.remove(old);
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        return;
    const QByteArray sheet = ContentBlocker::instance()->StyleSheet(address);
    if (sheet.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(ScriptName());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own scripts cannot reach a script of the application's world.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(scriptFor(sheet));
    scripts.insert(script);
}

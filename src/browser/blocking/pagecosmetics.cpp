#include "browser/blocking/pagecosmetics.h"

#include "browser/blocking/contentblocker.h"
#include "browser/blocking/hidingscript.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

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
    // Other pages (the start page, files) get the mark alone: the profile's rules stay off them.
    bool shared = false;
    QByteArray sheet;
    if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
        sheet = ContentBlocker::instance()->StyleSheet(address, &shared);
    // The profile's rules for every page fit as they are: nothing more to do.
    if (sheet.isEmpty() && shared)
        return;
    QWebEngineScript script;
    script.setName(ScriptName());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own scripts cannot reach a script of the application's world.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(HidingScript::ForPage(sheet, shared, address.host(QUrl::FullyEncoded)));
    scripts.insert(script);
}

#include "browser/engineprofile.h"

#include "browser/downloadmanager.h"
#include "browser/enginepage.h"
#include "browser/startpage.h"
#include "browser/startpagehandler.h"
#include "platform/engineinit.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace {

QWebEngineProfile *g_profile = nullptr;

void releaseProfile()
{
    // The retired pages go before the profile, which wants no page left when it goes.
    delete DownloadManager::instance();
    delete g_profile;
    g_profile = nullptr;
}

} // namespace

QWebEngineProfile *SharedEngineProfile()
{
    if (!g_profile) {
        // A named profile keeps its data under AppDataLocation/QtWebEngine/<name>.
        g_profile = new QWebEngineProfile(QStringLiteral("Default"));
        g_profile->installUrlSchemeHandler(StartPageScheme(), new StartPageHandler(g_profile));
        g_profile->scripts()->insert(EnginePage::WindowRequestScript());
        new DownloadManager(g_profile);
        // Sites are asked for Japanese first (the engine sends no Accept-Language by itself).
        g_profile->setHttpAcceptLanguage(QStringLiteral("ja,en-US;q=0.8,en;q=0.6"));
        // Post routines run last-added first: this one before the engine's own shutdown,
        // and after main() has deleted the frame with its pages.
        qAddPostRoutine(releaseProfile);
    }
    return g_profile;
}

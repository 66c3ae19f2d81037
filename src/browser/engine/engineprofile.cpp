#include "browser/engine/engineprofile.h"

#include "browser/blocking/blockinginterceptor.h"
#include "browser/blocking/profilecosmetics.h"
#include "browser/engine/dataclearing.h"
#include "browser/engine/desktopnotifier.h"
#include "browser/downloads/downloadmanager.h"
#include "browser/engine/enginepage.h"
#include "browser/internetsettings.h"
#include "browser/startpage.h"
#include "browser/engine/startpagehandler.h"
#include "platform/engineinit.h"
#include "platform/japanesefonts.h"

#include <QCoreApplication>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

QWebEngineProfile *g_profile = nullptr;
QWebEngineProfile *g_privateProfile = nullptr;
int g_privateUsers = 0;

void releaseProfile()
{
    // The retired pages go before the profile, which wants no page left when it goes.
    delete DownloadManager::Of(g_profile);
    delete g_profile;
    g_profile = nullptr;
}

// Pages that name no font, or only a generic one, are set in Japanese families: without them
// the engine picks whatever the system's fallback gives for each text, Gothic or Mincho.
void useJapaneseFonts(QWebEngineSettings *settings)
{
    const PageFontFamilies &fonts = JapanesePageFonts();
    const auto use = [settings](QWebEngineSettings::FontFamily which, const QString &family) {
        if (!family.isEmpty())
            settings->setFontFamily(which, family);
    };
    use(QWebEngineSettings::StandardFont, fonts.sansSerif);
    use(QWebEngineSettings::SansSerifFont, fonts.sansSerif);
    use(QWebEngineSettings::SerifFont, fonts.serif);
    use(QWebEngineSettings::FixedFont, fonts.fixed);
}

// Set once on the profile, whose settings every page takes unless it sets its own: a page's
// own setting costs the engine a preferences update for each new window.
void usePageSettings(QWebEngineSettings *settings)
{
    // No window without a user action: the renderer refuses it before anything is built for it.
    // Each request that reached the program would cost a whole page there, which a page
    // calling window.open in a loop turns into a renderer that stops answering.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // A page may ask to capture the screen; the user answers (the engine refuses by itself).
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    // Full screen on a page's request (the engine lets only a user action ask).
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
}

void useSpellCheck(QWebEngineProfile *profile)
{
    profile->setSpellCheckLanguages({QStringLiteral("en-US")});
    profile->setSpellCheckEnabled(InternetSettings::SpellCheck());
}

void setUp(QWebEngineProfile *profile)
{
    useJapaneseFonts(profile->settings());
    usePageSettings(profile->settings());
    profile->installUrlSchemeHandler(StartPageScheme(), new StartPageHandler(profile));
    profile->scripts()->insert(EnginePage::WindowRequestScript());
    new DownloadManager(profile);
    profile->setUrlRequestInterceptor(new BlockingInterceptor(profile->isOffTheRecord(), profile));
    new ProfileCosmetics(profile);
    DesktopNotifier::instance()->Attach(profile);
    // Sites are asked for Japanese first (the engine sends no Accept-Language by itself).
    profile->setHttpAcceptLanguage(QStringLiteral("ja,en-US;q=0.8,en;q=0.6"));
    useSpellCheck(profile);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The browser keeps the answers itself: per site when remembered, else per document.
    profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif
}

} // namespace

QWebEngineProfile *SharedEngineProfile()
{
    if (!g_profile) {
        // A named profile keeps its data under AppDataLocation/QtWebEngine/<name>.
        g_profile = new QWebEngineProfile(QStringLiteral("Default"));
        setUp(g_profile);
        // Post routines run last-added first: this one before the engine's own shutdown,
        // and after main() has deleted the frame with its pages.
        qAddPostRoutine(releaseProfile);
    }
    return g_profile;
}

QWebEngineProfile *AcquirePrivateProfile()
{
    if (!g_privateProfile) {
        // A profile without a storage name is off the record: nothing of it reaches the disk.
        g_privateProfile = new QWebEngineProfile;
        setUp(g_privateProfile);
    }
    ++g_privateUsers;
    return g_privateProfile;
}

void ReleasePrivateProfile()
{
    if (--g_privateUsers > 0)
        return;
    // With the manager go the pages of closed private windows that it kept.
    delete DownloadManager::Of(g_privateProfile);
    delete g_privateProfile;
    g_privateProfile = nullptr;
}

void ApplySpellCheck()
{
    for (QWebEngineProfile *profile : {g_profile, g_privateProfile}) {
        if (profile)
            useSpellCheck(profile);
    }
}

void ClearBrowsingData()
{
    QWebEngineProfile *profile = SharedEngineProfile();
    profile->cookieStore()->deleteAllCookies();
    profile->clearHttpCache();
    DataClearing::instance()->Begin(profile);
    profile->clearAllVisitedLinks();
}

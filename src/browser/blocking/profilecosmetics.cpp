/*
 * Keeps one named script in the profile's collection in step with the current filters. The
 * constructor installs it, and each FiltersChanged swaps it for a new one.
 */
#include "browser/blocking/profilecosmetics.h"

#include "browser/blocking/contentblocker.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
const QString kName = QStringLiteral("quorvel-generic-hiding");
} // namespace

ProfileCosmetics::ProfileCosmetics(QWebEngineProfile *profile) : QObject(profile), m_profile(profile)
{
    connect(ContentBlocker::instance(), &ContentBlocker::FiltersChanged, this, &ProfileCosmetics::Update);
    Update();
}

void ProfileCosmetics::Update()
{
    QWebEngineScriptCollection *scripts = m_profile->scripts();
    // Removed before the check for an empty source, so that filters without general rules leave no
    // old script hiding elements.
    for (const QWebEngineScript &old : scripts->find(kName))
        scripts->remove(old);
    // Made with the filters, off the UI thread.
    const QString source = ContentBlocker::instance()->GenericHidingScript();
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(kName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own scripts cannot reach a script of the application's world.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    // Frames are documents of their own; without this, elements inside them would stay visible.
    script.setRunsOnSubFrames(true);
    script.setSourceCode(source);
    scripts->insert(script);
}

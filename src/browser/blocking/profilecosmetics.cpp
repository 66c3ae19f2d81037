#include "browser/blocking/profilecosmetics.h"

#include "browser/blocking/contentblocker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
const QString kName = QStringLiteral("quorvel-generic-hiding");

// Both scripts run in the same world at document creation, in either order: the page's one
// leaves a mark that the profile's one heeds, and removes a sheet already added.
const char kGenericScript[] = "(function(){var w=window;if(w.__quorvelNoGeneric)return;try{var s=new CSSStyleSheet();"
                              "s.replaceSync(%1[0]);w.__quorvelGeneric=s;"
                              "document.adoptedStyleSheets=document.adoptedStyleSheets.concat([s]);}catch(e){}})();";
// The page's script may still be in place for the first document after a navigation to another
// host: it leaves such a top-level document alone.
const char kPageScript[] = "(function(){var w=window,d=document;"
                           "if(w===w.top&&location.hostname!==%3)return;w.__quorvelNoGeneric=%2;"
                           "if(%2&&w.__quorvelGeneric)d.adoptedStyleSheets=d.adoptedStyleSheets.filter("
                           "function(x){return x!==w.__quorvelGeneric;});var css=%1[0];if(!css)return;"
                           "try{var s=new CSSStyleSheet();s.replaceSync(css);"
                           "d.adoptedStyleSheets=d.adoptedStyleSheets.concat([s]);}catch(e){}})();";

QString quoted(const QByteArray &sheet)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(sheet)}).toJson(QJsonDocument::Compact));
}
} // namespace

ProfileCosmetics::ProfileCosmetics(QWebEngineProfile *profile) : QObject(profile), m_profile(profile)
{
    connect(ContentBlocker::instance(), &ContentBlocker::FiltersChanged, this, &ProfileCosmetics::Update);
    Update();
}

QString ProfileCosmetics::SheetScript(const QByteArray &sheet, bool shared, const QString &host)
{
    const QString quotedHost = QString::fromUtf8(QJsonDocument(QJsonArray{host}).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(kPageScript)
        .arg(quoted(sheet), shared ? QStringLiteral("false") : QStringLiteral("true"), quotedHost + QStringLiteral("[0]"));
}

void ProfileCosmetics::Update()
{
    QWebEngineScriptCollection *scripts = m_profile->scripts();
    for (const QWebEngineScript &old : scripts->find(kName))
        scripts->remove(old);
    const QByteArray sheet = ContentBlocker::instance()->GenericStyleSheet();
    if (sheet.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(kName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own scripts cannot reach a script of the application's world.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromLatin1(kGenericScript).arg(quoted(sheet)));
    scripts->insert(script);
}

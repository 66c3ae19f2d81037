#include "browser/blocking/profilecosmetics.h"

#include "browser/blocking/contentblocker.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
const QString kName = QStringLiteral("quorvel-generic-hiding");
const QByteArray kRuleEnd = "{display:none!important}";

// Adds a sheet to document d and returns what takes it off again. The rules in css apply at
// once; those of keyed (JSON: id or class → its selectors, one a line) only from when an
// element of the document carries that id or class. Most rules of the lists name one, and a
// few hundred rules cost a document far less to take than thousands; the elements are looked
// at as the parser and the page's scripts add them, before they are first painted.
const char kInstall[] =
    "function(d,css,keyed){var s=new CSSStyleSheet(),map=null,seen=new Set(),obs=null;"
    "try{s.replaceSync(css);}catch(e){}d.adoptedStyleSheets=d.adoptedStyleSheets.concat([s]);"
    "function want(k){if(/[A-Z]/.test(k))k=k.replace(/[A-Z]/g,function(c){return c.toLowerCase();});"
    "if(seen.has(k))return;seen.add(k);if(!map)map=JSON.parse(keyed);var v=map[k];"
    "if(typeof v!=='string')return;v=v.split('\\n');for(var i=0;i<v.length;i++){"
    "try{s.insertRule(v[i]+'{display:none!important}',s.cssRules.length);}catch(e){}}}"
    "function look(e){if(e.id)want('#'+e.id);var c=e.classList;if(c)for(var i=0;i<c.length;i++)want('.'+c[i]);}"
    "function walk(n){if(n.nodeType!==1)return;look(n);var a=n.querySelectorAll('[id],[class]');"
    "for(var i=0;i<a.length;i++)look(a[i]);}"
    "if(keyed!=='{}'){obs=new MutationObserver(function(rs){for(var i=0;i<rs.length;i++){var r=rs[i];"
    "if(r.type==='attributes')look(r.target);else for(var j=0;j<r.addedNodes.length;j++)walk(r.addedNodes[j]);}});"
    "obs.observe(d,{childList:true,subtree:true,attributes:true,attributeFilter:['id','class']});"
    "if(d.documentElement)walk(d.documentElement);}"
    "return function(){if(obs)obs.disconnect();"
    "d.adoptedStyleSheets=d.adoptedStyleSheets.filter(function(x){return x!==s;});};}";

// Both scripts run in the same world at document creation, in either order: the page's one
// leaves a mark that the profile's one heeds, and takes off a sheet already added.
const char kGenericScript[] = "(function(){var w=window;if(w.__quorvelNoGeneric)return;"
                              "try{w.__quorvelGeneric=(%1)(document,%2[0],%3[0]);}catch(e){}})();";
// The page's script may still be in place for the first document after a navigation to another
// host: it leaves such a top-level document alone.
const char kPageScript[] = "(function(){var w=window;"
                           "if(w===w.top&&location.hostname!==%5)return;w.__quorvelNoGeneric=%4;"
                           "if(%4&&w.__quorvelGeneric){w.__quorvelGeneric();w.__quorvelGeneric=null;}"
                           "if(%2[0]||%3[0]!=='{}')try{(%1)(document,%2[0],%3[0]);}catch(e){}})();";

QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || (c & 0x80);
}

// The sheet ("selector{display:none!important}" a line) as the two arguments of kInstall,
// each quoted as a one-string array: the rules that apply at once, and the keyed ones.
std::pair<QString, QString> installArguments(const QByteArray &sheet)
{
    QByteArray now;
    QHash<QByteArray, QByteArray> keyed;
    for (const QByteArray &line : sheet.split('\n')) {
        if (!line.endsWith(kRuleEnd))
            continue;
        const QByteArray selector = line.left(line.size() - kRuleEnd.size());
        const QByteArray key = ProfileCosmetics::SelectorKey(selector).toLower();
        if (key.isEmpty()) {
            now += line + '\n';
            continue;
        }
        QByteArray &selectors = keyed[key];
        if (!selectors.isEmpty())
            selectors += '\n';
        selectors += selector;
    }
    QJsonObject map;
    for (auto it = keyed.cbegin(); it != keyed.cend(); ++it)
        map.insert(QString::fromUtf8(it.key()), QString::fromUtf8(it.value()));
    return {quoted(QString::fromUtf8(now)),
            quoted(QString::fromUtf8(QJsonDocument(map).toJson(QJsonDocument::Compact)))};
}
} // namespace

ProfileCosmetics::ProfileCosmetics(QWebEngineProfile *profile) : QObject(profile), m_profile(profile)
{
    connect(ContentBlocker::instance(), &ContentBlocker::FiltersChanged, this, &ProfileCosmetics::Update);
    Update();
}

QByteArray ProfileCosmetics::SelectorKey(const QByteArray &selector)
{
    if (selector.size() < 2 || (selector[0] != '#' && selector[0] != '.') || selector.contains(','))
        return {};
    int end = 1;
    while (end < selector.size() && isNameByte(selector[end]))
        ++end;
    // An escape would make the name differ from what the document holds.
    if (end == 1 || (end < selector.size() && selector[end] == '\\'))
        return {};
    return selector.left(end);
}

QString ProfileCosmetics::SheetScript(const QByteArray &sheet, bool shared, const QString &host)
{
    const auto [now, keyed] = installArguments(sheet);
    return QString::fromLatin1(kPageScript)
        .arg(QString::fromLatin1(kInstall), now, keyed, shared ? QStringLiteral("false") : QStringLiteral("true"),
             quoted(host) + QStringLiteral("[0]"));
}

void ProfileCosmetics::Update()
{
    QWebEngineScriptCollection *scripts = m_profile->scripts();
    for (const QWebEngineScript &old : scripts->find(kName))
        scripts->remove(old);
    const QByteArray sheet = ContentBlocker::instance()->GenericStyleSheet();
    if (sheet.isEmpty())
        return;
    const auto [now, keyed] = installArguments(sheet);
    QWebEngineScript script;
    script.setName(kName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own scripts cannot reach a script of the application's world.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromLatin1(kGenericScript).arg(QString::fromLatin1(kInstall), now, keyed));
    scripts->insert(script);
}

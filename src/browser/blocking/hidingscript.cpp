#include "browser/blocking/hidingscript.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace HidingScript {
namespace {

const QByteArray kRuleEnd = "{display:none!important}";

// Adds a sheet to document d and returns what takes it off again. The rules in css apply at
// once; those of keyed (lines "name" or "name<TAB>selector", sorted by the lower-case id or
// class name) from when an element of the document carries that id or class. Nearly all rules
// of the lists name one, and a few dozen rules cost a document far less than thousands (the
// renderer's parsing of EasyList's whole generic sheet delayed every first paint). The names
// are found by a binary search over the text's line starts, so that a document holds the text
// once and an index of it, not an object of every rule. The elements are looked at as the
// parser and the page's scripts add them, before they are painted. Class and id names are
// compared without ASCII case, as a document in quirks mode does.
const char kInstall[] =
    "function(d,css,keyed){var s=new CSSStyleSheet(),idx=null,seen=new Set(),obs=null;"
    "try{s.replaceSync(css);}catch(e){}d.adoptedStyleSheets=d.adoptedStyleSheets.concat([s]);"
    "function index(){var a=[0],p=-1;while((p=keyed.indexOf('\\n',p+1))>=0)a.push(p+1);idx=Int32Array.from(a);}"
    "function line(i){var o=idx[i],e=keyed.indexOf('\\n',o),t;if(e<0)e=keyed.length;t=keyed.indexOf('\\t',o);"
    "return t<0||t>e?[keyed.slice(o,e),null]:[keyed.slice(o,t),keyed.slice(t+1,e)];}"
    "function want(k){if(/[A-Z]/.test(k))k=k.replace(/[A-Z]/g,function(c){return c.toLowerCase();});"
    "if(seen.has(k))return;seen.add(k);if(!idx)index();var lo=0,hi=idx.length,m,r;"
    "while(lo<hi){m=(lo+hi)>>1;if(line(m)[0]<k)lo=m+1;else hi=m;}"
    "for(;lo<idx.length;lo++){r=line(lo);if(r[0]!==k)return;"
    "try{s.insertRule((r[1]===null?k:r[1])+'{display:none!important}',s.cssRules.length);}catch(e){}}}"
    "function look(e){if(e.id)want('#'+e.id);var c=e.classList;if(c)for(var i=0;i<c.length;i++)want('.'+c[i]);}"
    "function walk(n){if(n.nodeType!==1)return;look(n);var a=n.querySelectorAll('[id],[class]');"
    "for(var i=0;i<a.length;i++)look(a[i]);}"
    "if(keyed){obs=new MutationObserver(function(rs){for(var i=0;i<rs.length;i++){var r=rs[i];"
    "if(r.type==='attributes')look(r.target);else for(var j=0;j<r.addedNodes.length;j++)walk(r.addedNodes[j]);}});"
    "obs.observe(d,{childList:true,subtree:true,attributes:true,attributeFilter:['id','class']});"
    "if(d.documentElement)walk(d.documentElement);}"
    "return function(){if(obs)obs.disconnect();"
    "d.adoptedStyleSheets=d.adoptedStyleSheets.filter(function(x){return x!==s;});};}";

// Both scripts run in the same world at document creation, in either order: the page's one
// leaves a mark that the profile's one heeds, and takes off a sheet already added.
// The engine's own developer tools are pages of the profile too, and no ads.
const char kEveryPage[] = "(function(){var w=window;if(w.__quorvelNoGeneric||location.protocol==='devtools:')return;"
                          "try{w.__quorvelGeneric=(%1)(document,%2[0],%3[0]);}catch(e){}})();";
// The page's script may still be in place for the first document after a navigation to another
// host: it leaves such a top-level document alone.
const char kPage[] = "(function(){var w=window;"
                     "if(w===w.top&&location.hostname!==%5)return;w.__quorvelNoGeneric=%4;"
                     "if(%4&&w.__quorvelGeneric){w.__quorvelGeneric();w.__quorvelGeneric=null;}"
                     "if(%2[0]||%3[0])try{(%1)(document,%2[0],%3[0]);}catch(e){}})();";

void appendJsonString(QByteArray &out, const QByteArray &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (uchar(c) < 0x20) {
            out += "\\u00";
            out += hex[uchar(c) >> 4];
            out += hex[uchar(c) & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// A string as JavaScript reads it: a one-element JSON array, taken by the templates with [0].
QString quoted(const QByteArray &text)
{
    QByteArray out = "[";
    out.reserve(text.size() + text.size() / 8 + 4);
    appendJsonString(out, text);
    out += ']';
    return QString::fromUtf8(out);
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || (uchar(c) & 0x80);
}

// The two sheet arguments of kInstall, each quoted: the rules that apply at once and the keyed ones.
std::pair<QString, QString> installArguments(const QByteArray &sheet)
{
    QByteArray now;
    // (lower-case key, selector), sorted by key, the sheet's order kept within a key.
    std::vector<std::pair<QByteArray, QByteArray>> keyed;
    qsizetype start = 0;
    while (start < sheet.size()) {
        qsizetype end = sheet.indexOf('\n', start);
        if (end < 0)
            end = sheet.size();
        const qsizetype size = end - start - kRuleEnd.size();
        if (size > 0 && std::memcmp(sheet.constData() + start + size, kRuleEnd.constData(), kRuleEnd.size()) == 0) {
            const QByteArray selector = sheet.mid(start, size);
            const QByteArray key = SelectorKey(selector).toLower();
            if (key.isEmpty())
                now += sheet.mid(start, end - start) + '\n';
            else
                keyed.emplace_back(key, selector);
        }
        start = end + 1;
    }
    // In the order the script's string comparison has: UTF-16 code units.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return QString::fromUtf8(a.first) < QString::fromUtf8(b.first);
    });
    QByteArray lines;
    lines.reserve(sheet.size() / 2);
    for (const auto &[key, selector] : keyed) {
        if (!lines.isEmpty())
            lines += '\n';
        lines += key;
        // Most rules are their name alone: then the name is all the script carries.
        if (selector != key)
            lines += '\t' + selector;
    }
    return {quoted(now), quoted(lines)};
}

} // namespace

QString ForEveryPage(const QByteArray &sheet)
{
    if (sheet.isEmpty())
        return {};
    const auto [now, keyed] = installArguments(sheet);
    return QString::fromLatin1(kEveryPage).arg(QString::fromLatin1(kInstall), now, keyed);
}

QString ForPage(const QByteArray &sheet, bool shared, const QString &host)
{
    const auto [now, keyed] = installArguments(sheet);
    return QString::fromLatin1(kPage).arg(QString::fromLatin1(kInstall), now, keyed,
                                          shared ? QStringLiteral("false") : QStringLiteral("true"),
                                          quoted(host.toUtf8()) + QStringLiteral("[0]"));
}

QByteArray SelectorKey(const QByteArray &selector)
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

} // namespace HidingScript

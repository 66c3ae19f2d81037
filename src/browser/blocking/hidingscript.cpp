#include "browser/blocking/hidingscript.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace HidingScript {
namespace {

const QByteArray kRuleEnd = "{display:none!important}";
constexpr size_t kBlockLines = 16;
// From '@' up to 'z': never a block's first character ('#' or '.') nor a line end.
constexpr qsizetype kMostShared = 'z' - '@';

// Adds a sheet to document d and returns what takes it off again. The rules in css apply at
// once; those of keyed (a selector a line, sorted by its lower-case id or class name, the name
// it starts with) from when an element of the document carries that id or class; those of
// linked (a selector a line, each starting with an href prefix: 'a[href^="…"]') from when an
// element's href starts with that prefix, looked up by the host the prefix names whole (a
// prefix that ends inside its host is compared with every href). Nearly all rules of the lists
// name one or the other, and a few dozen rules cost a document far less than thousands
// (the renderer's parsing of EasyList's whole generic sheet delayed every first paint). In
// blocks of lines, each line but a block's first gives the length it shares with the line before
// ('@' + length) and the rest, as sorted names share much. A name's lines are found by a binary
// search over the blocks in the text itself, so that a document holds nothing of its own but the
// names it has seen. The elements are looked at as the parser and the page's scripts add them,
// before they are painted; a change below a node that holds no element (text changing, as in
// tickers and clocks) is passed over without taking its nodes into this world, where each would
// cost memory until the next full collection. Classes are read from the attribute: an element's
// classList, once asked for, stays with the element for its life (3.7 MiB more in a renderer of a
// page of 6,000 elements with classes). Class and id names are compared without ASCII case, as a
// document in quirks mode does.
const char kInstall[] =
    "function(d,css,keyed,linked){var s=new CSSStyleSheet(),seen=new Set(),obs=null,hosts=null,partial=null,"
    "name=/[#.][-\\w\\u0080-\\uffff]*/y,head=/\\n[#.]/g,gap=/[ \\t\\n\\f\\r]+/;"
    "try{s.replaceSync(css);}catch(e){}d.adoptedStyleSheets=d.adoptedStyleSheets.concat([s]);"
    "function low(k){return /[A-Z]/.test(k)?k.replace(/[A-Z]/g,function(c){return c.toLowerCase();}):k;}"
    "function key(t,o){name.lastIndex=o;return low(name.exec(t)[0]);}"
    "function block(p){if(!p)return 0;head.lastIndex=p-1;var r=head.exec(keyed);return r?r.index+1:keyed.length;}"
    "function want(k){k=low(k);if(seen.has(k))return;seen.add(k);var lo=0,hi=keyed.length,b=0,m,o,e,c,t='',n;"
    "while(lo<hi){m=(lo+hi)>>1;o=block(m);if(o>=hi)hi=m;else if(key(keyed,o)<k){b=o;lo=o+1;}else hi=o;}"
    "for(;b<keyed.length;b=e+1){e=keyed.indexOf('\\n',b);if(e<0)e=keyed.length;c=keyed.charCodeAt(b);"
    "t=c===35||c===46?keyed.slice(b,e):t.slice(0,c-64)+keyed.slice(b+1,e);n=key(t,0);if(n<k)continue;if(n!==k)return;"
    "add(t);}}"
    "function add(t){try{s.insertRule(t+'{display:none!important}',s.cssRules.length);}catch(x){}}"
    "function hostOf(h){var i=h.indexOf('//'),e;if(i<0)return null;"
    "for(e=i+2;e<h.length&&'/?#:'.indexOf(h.charAt(e))<0;e++);return e<h.length?h.slice(i+2,e):null;}"
    "function take(l,h){for(var i=l.length-1;i>=0;i--)if(h.startsWith(l[i][0])){add(l[i][1]);l.splice(i,1);}}"
    "function href(h){if(!hosts){hosts=new Map();partial=[];linked.split('\\n').forEach(function(t){"
    "var q=t.indexOf('\"')+1,p=t.slice(q,t.indexOf('\"',q)),o=hostOf(p),r=[p,t];if(o===null)partial.push(r);"
    "else if(hosts.has(o))hosts.get(o).push(r);else hosts.set(o,[r]);});}"
    "var l=hosts.get(hostOf(h));if(l)take(l,h);take(partial,h);}"
    "function look(e){if(e.id)want('#'+e.id);var c=e.getAttribute('class'),i;"
    "if(c){c=c.split(gap);for(i=0;i<c.length;i++)if(c[i])want('.'+c[i]);}"
    "if(linked){var h=e.getAttribute('href');if(h)href(h);}}"
    "function walk(n){if(n.nodeType!==1)return;look(n);if(!n.firstElementChild)return;"
    "var a=n.querySelectorAll(linked?'[id],[class],[href]':'[id],[class]');for(var i=0;i<a.length;i++)look(a[i]);}"
    "if(keyed||linked){obs=new MutationObserver(function(rs){for(var i=0;i<rs.length;i++){var r=rs[i];"
    "if(r.type==='attributes')look(r.target);else if(r.target.firstElementChild)for(var j=0;j<r.addedNodes.length;j++)"
    "walk(r.addedNodes[j]);}});"
    "obs.observe(d,{childList:true,subtree:true,attributes:true,attributeFilter:['id','class','href']});"
    "if(d.documentElement)walk(d.documentElement);}"
    "return function(){if(obs)obs.disconnect();"
    "d.adoptedStyleSheets=d.adoptedStyleSheets.filter(function(x){return x!==s;});};}";

// Both scripts run in the same world at document creation, in either order: the page's one
// leaves a mark that the profile's one heeds, and takes off a sheet already added.
// The engine's own developer tools are pages of the profile too, and no ads.
// Every renderer process keeps this script and compiles it once: the keyed and the linked rules
// stand in a comment (an empty line between them), read back through the function's source
// text, which the engine hands out as a view of the script it already holds instead of another
// copy of them as a string literal.
const char kEveryPage[] = "(function(){var w=window;if(w.__quorvelNoGeneric||location.protocol==='devtools:')return;"
                          "function rules(){/*%3*/}var t=rules.toString(),k;t=t.slice(t.indexOf('/*')+2,t.lastIndexOf('*/'));"
                          "k=t.indexOf('\\n\\n');"
                          "try{w.__quorvelGeneric=(%1)(document,%2[0],t.slice(0,k),t.slice(k+2));}"
                          "catch(e){}})();";
// The page's script may still be in place for the first document after a navigation to another
// host: it leaves such a top-level document alone.
const char kPage[] = "(function(){var w=window;"
                     "if(w===w.top&&location.hostname!==%5)return;w.__quorvelNoGeneric=%4;"
                     "if(%4&&w.__quorvelGeneric){w.__quorvelGeneric();w.__quorvelGeneric=null;}"
                     "if(%2[0]||%3[0]||%6[0])try{(%1)(document,%2[0],%3[0],%6[0]);}catch(e){}})();";

// A string as JavaScript reads it: a one-element JSON array, taken by the templates with [0].
// Pure ASCII, so that the engine keeps the script in one byte a character.
QString quoted(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    QString out = QStringLiteral("[\"");
    out.reserve(text.size() + text.size() / 8 + 4);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out += u'\\';
            out += c;
        } else if (u == '\n') {
            out += QLatin1String("\\n");
        } else if (u < 0x20 || u > 0x7e) {
            out += QLatin1String("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(hex[(u >> shift) & 15]);
        } else {
            out += c;
        }
    }
    out += QLatin1String("\"]");
    return out;
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || (uchar(c) & 0x80);
}

bool isPlainText(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

struct Sheets {
    // The rules that apply at once, as a sheet.
    QByteArray now;
    // The keyed rules, in blocks of lines (see kInstall).
    QString keyed;
    // The linked rules, a selector a line.
    QString linked;
};

// With inComment, a keyed or linked rule whose text could not stand in a comment of pure ASCII
// applies at once instead: it hides the same elements, only sooner.
Sheets split(const QByteArray &sheet, bool inComment)
{
    Sheets out;
    // (lower-case key, selector), sorted by key, the sheet's order kept within a key; the key in
    // UTF-16, the order the script's string comparison has.
    std::vector<std::pair<QString, QByteArray>> keyed;
    qsizetype start = 0;
    while (start < sheet.size()) {
        qsizetype end = sheet.indexOf('\n', start);
        if (end < 0)
            end = sheet.size();
        const qsizetype size = end - start - kRuleEnd.size();
        if (size > 0 && std::memcmp(sheet.constData() + start + size, kRuleEnd.constData(), kRuleEnd.size()) == 0) {
            const QByteArray selector = sheet.mid(start, size);
            const QByteArray key = SelectorKey(selector).toLower();
            if (inComment && (!isPlainText(selector) || selector.contains("*/"))) {
                out.now += sheet.mid(start, end - start) + '\n';
            } else if (!key.isEmpty()) {
                keyed.emplace_back(QString::fromUtf8(key), selector);
            } else if (!LinkPrefix(selector).isEmpty()) {
                if (!out.linked.isEmpty())
                    out.linked += u'\n';
                out.linked += QString::fromUtf8(selector);
            } else {
                out.now += sheet.mid(start, end - start) + '\n';
            }
        }
        start = end + 1;
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    out.keyed.reserve(sheet.size() / 3);
    QString previous;
    for (size_t i = 0; i < keyed.size(); ++i) {
        const QString selector = QString::fromUtf8(keyed[i].second);
        if (i > 0)
            out.keyed += u'\n';
        if (i % kBlockLines == 0) {
            out.keyed += selector;
        } else {
            const qsizetype most = std::min({selector.size(), previous.size(), kMostShared});
            qsizetype shared = 0;
            while (shared < most && selector[shared] == previous[shared])
                ++shared;
            out.keyed += QChar(char16_t(u'@' + shared));
            out.keyed += QStringView(selector).mid(shared);
        }
        previous = selector;
    }
    return out;
}

} // namespace

QString ForEveryPage(const QByteArray &sheet)
{
    if (sheet.isEmpty())
        return {};
    const Sheets parts = split(sheet, true);
    return QString::fromLatin1(kEveryPage).arg(QString::fromLatin1(kInstall), quoted(QString::fromUtf8(parts.now)),
                                               parts.keyed + QStringLiteral("\n\n") + parts.linked);
}

QString ForPage(const QByteArray &sheet, bool shared, const QString &host)
{
    const Sheets parts = split(sheet, false);
    return QString::fromLatin1(kPage).arg(QString::fromLatin1(kInstall), quoted(QString::fromUtf8(parts.now)),
                                          quoted(parts.keyed),
                                          shared ? QStringLiteral("false") : QStringLiteral("true"),
                                          quoted(host) + QStringLiteral("[0]"), quoted(parts.linked));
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

QByteArray LinkPrefix(const QByteArray &selector)
{
    const QByteArray open = selector.startsWith("a[") ? QByteArray("a[href^=\"") : QByteArray("[href^=\"");
    if (!selector.startsWith(open) || selector.contains(','))
        return {};
    const qsizetype close = selector.indexOf('"', open.size());
    // A flag after the value ("… i]") would compare without case.
    if (close <= open.size() || close + 1 >= selector.size() || selector[close + 1] != ']')
        return {};
    return selector.mid(open.size(), close - open.size());
}

} // namespace HidingScript

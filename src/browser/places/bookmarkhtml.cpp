// Bookmark HTML: a forgiving reader of the tags the format uses, and its writer.
#include "browser/places/bookmarkhtml.h"


#include <vector>

namespace {

using PlacesBookmarks::Node;

// The text with the format's character references replaced.
QString decoded(QStringView text)
{
    // Each reference is replaced once, from left to right: after a match the scan goes on behind
    // its semicolon, so "&amp;lt;" gives "&lt;" and not "<".
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            out += text.at(i);
            continue;
        }
        const qsizetype end = text.indexOf(u';', i);
        // A semicolon more than ten characters on is taken as ordinary text, and the ampersand
        // stays as it is.
        if (end < 0 || end - i > 10) {
            out += text.at(i);
            continue;
        }
        const QStringView name = text.mid(i + 1, end - i - 1);
        char32_t code = 0;
        bool ok = true;
        if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt(&ok, 10);
        else if (name == u"amp")
            code = u'&';
        else if (name == u"lt")
            code = u'<';
        else if (name == u"gt")
            code = u'>';
        else if (name == u"quot")
            code = u'"';
        else if (name == u"apos")
            code = u'\'';
        else if (name == u"nbsp")
            code = u' ';
        else
            ok = false;
        // Unknown names, unreadable numbers, zero, surrogates and values past the end of Unicode
        // leave the ampersand in place, and reading goes on with the character after it.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += text.at(i);
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = end;
    }
    return out;
}

// The value of an attribute in a tag's text ("A HREF=\"...\" ADD_DATE=..."), decoded.
QString attribute(QStringView tag, QLatin1String name)
{
    qsizetype at = 0;
    while ((at = tag.indexOf(name, at, Qt::CaseInsensitive)) >= 0) {
        qsizetype i = at + name.size();
        // A match counts only as a whole name, with white space before it and an equals sign after
        // it, so HREF is not found inside DATA-HREF.
        const bool starts = at > 0 && tag.at(at - 1).isSpace();
        while (i < tag.size() && tag.at(i).isSpace())
            ++i;
        if (!starts || i >= tag.size() || tag.at(i) != u'=') {
            at += name.size();
            continue;
        }
        ++i;
        while (i < tag.size() && tag.at(i).isSpace())
            ++i;
        if (i < tag.size() && (tag.at(i) == u'"' || tag.at(i) == u'\'')) {
            const QChar quote = tag.at(i);
            // A quote that is never closed takes the rest of the tag as the value.
            const qsizetype end = tag.indexOf(quote, i + 1);
            return decoded(tag.mid(i + 1, (end < 0 ? tag.size() : end) - i - 1));
        }
        qsizetype end = i;
        while (end < tag.size() && !tag.at(end).isSpace())
            ++end;
        return decoded(tag.mid(i, end - i));
    }
    return QString();
}

// The tag's name in upper case, "/DL" for a closing one.
QString tagName(QStringView tag)
{
    qsizetype end = 0;
    while (end < tag.size() && !tag.at(end).isSpace() && tag.at(end) != u'>')
        ++end;
    return tag.left(end).toString().toUpper();
}

QString escaped(const QString &text)
{
    // Double quotes are replaced too, which the HREF value in writeFolder needs because it stands
    // between them. The reader's decoded() turns these references back.
    return text.toHtmlEscaped();
}

// Writes the list of a folder's children but not the folder's own title: the caller puts the H3
// line before the list, so the root's title never reaches the file.
void writeFolder(QByteArray &out, const Node &folder, int depth)
{
    const QByteArray indent(depth * 4, ' ');
    out += indent + "<DL><p>\n";
    for (const Node &child : folder.children) {
        if (child.folder) {
            out += indent + "    <DT><H3>" + escaped(child.title).toUtf8() + "</H3>\n";
            writeFolder(out, child, depth + 1);
        } else {
            out += indent + "    <DT><A HREF=\"" + escaped(child.url).toUtf8() + "\">" + escaped(child.title).toUtf8()
                 + "</A>\n";
        }
    }
    out += indent + "</DL><p>\n";
}

} // namespace

namespace BookmarkHtml {

Node Parse(const QByteArray &html)
{
    const QString text = QString::fromUtf8(html);
    // The folders still being read, the root first and the innermost last. A folder joins its
    // parent's children only when its list closes, complete with what it holds.
    std::vector<Node> open(1);
    open.front().folder = true;
    QString pendingFolder;
    bool folderPending = false;
    bool seenFirstList = false;
    int skippedLists = 0; // lists opened deeper than kMaxDepth
    qsizetype i = 0;
    // The text up to the closing tag, as the item's name.
    const auto textUntil = [&text, &i](QLatin1String closing) {
        qsizetype end = text.indexOf(closing, i, Qt::CaseInsensitive);
        if (end < 0)
            end = text.indexOf(u'<', i) < 0 ? text.size() : text.indexOf(u'<', i);
        // Line breaks and runs of spaces inside a name become single spaces.
        const QString name = decoded(QStringView(text).mid(i, end - i)).simplified();
        i = qMin(text.size(), end + closing.size());
        return name;
    };
    while ((i = text.indexOf(u'<', i)) >= 0) {
        const qsizetype close = text.indexOf(u'>', i);
        if (close < 0)
            break;
        const QStringView tag = QStringView(text).mid(i + 1, close - i - 1);
        const QString name = tagName(tag);
        i = close + 1;
        if (name == QLatin1String("H3")) {
            // The heading only leaves its title here. The folder itself is made by the next DL, so
            // a heading with no list after it makes none.
            pendingFolder = textUntil(QLatin1String("</H3>"));
            folderPending = true;
        } else if (name == QLatin1String("A")) {
            const QString url = attribute(tag, QLatin1String("HREF"));
            const QString title = textUntil(QLatin1String("</A>"));
            if (!url.isEmpty())
                open.back().children.append({false, title.isEmpty() ? url : title, url, {}});
        } else if (name == QLatin1String("DL")) {
            // A first list without a heading before it is the root's own and opens no folder. Its
            // closing tag later finds only the root open and is passed over.
            if (!seenFirstList && !folderPending) {
                seenFirstList = true;
                continue;
            }
            seenFirstList = true;
            // With the root and 64 folders open, a further list opens nothing: it is counted, and
            // its bookmarks go into the innermost open folder.
            if (int(open.size()) > kMaxDepth) {
                ++skippedLists;
            } else {
                Node folder;
                folder.folder = true;
                folder.title = pendingFolder;
                open.push_back(std::move(folder));
            }
            folderPending = false;
        } else if (name == QLatin1String("/DL")) {
            // Counted lists lie inside the open ones, so closing tags use up the count before they
            // close a folder.
            if (skippedLists > 0) {
                --skippedLists;
            } else if (open.size() > 1) {
                Node done = std::move(open.back());
                open.pop_back();
                open.back().children.append(std::move(done));
            }
        }
    }
    // Lists the file leaves open end with it.
    while (open.size() > 1) {
        Node done = std::move(open.back());
        open.pop_back();
        open.back().children.append(std::move(done));
    }
    return open.front();
}

// The outermost list is the root's own and has no heading, which is how Parse takes a first list.
// Folders therefore come back at the level they were written from, down to kMaxDepth.
QByteArray Write(const Node &root)
{
    QByteArray out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                     "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n";
    writeFolder(out, root, 0);
    return out;
}

} // namespace BookmarkHtml

// The bookmark HTML file: what other browsers write is read as folders and bookmarks, and what
// is written reads back as the same tree.

#include "browser/places/bookmarkhtml.h"

#include <QtTest>

using PlacesBookmarks::Node;

namespace {

// The tree as text: "F:name[...]" for a folder, "B:title=url" for a bookmark.
QString outline(const Node &node)
{
    QStringList parts;
    // Folders recurse, and the node passed in is not itself named, only what lies under it. Both
    // texts go into one arg call, which fills them in a single pass, so a title that holds %2 is
    // not mistaken for a placeholder.
    for (const Node &child : node.children)
        parts << (child.folder ? QStringLiteral("F:%1[%2]").arg(child.title, outline(child))
                               : QStringLiteral("B:%1=%2").arg(child.title, child.url));
    return parts.join(u',');
}

const char kFirefoxFile[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<!-- This is an automatically generated file. -->\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src https:\">\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks Menu</H1>\n"
    "\n"
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks Toolbar</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"https://www.jma.go.jp/\" ADD_DATE=\"1700000002\" ICON=\"data:image/png;base64,AAAA\">気象庁 &amp; 天気</A>\n"
    "        <DT><H3>旅行</H3>\n"
    "        <DL><p>\n"
    "            <DT><A HREF=\"https://example.jp/kyoto?a=1&amp;b=2\">京都</A>\n"
    "        </DL><p>\n"
    "    </DL><p>\n"
    "    <HR>\n"
    "    <DT><A HREF=\"http://127.0.0.1/\">&#x6771;&#20140; &lt;b&gt;</A>\n"
    "    <DD>A description that is not a title\n"
    "</DL>\n";

} // namespace

class tst_BookmarkHtml : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void writtenReadsBack();
    void deepNestingIsKept();
};

void tst_BookmarkHtml::parse_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("tree");
    // The expected text leaves out the description and the horizontal rule, and shows references
    // decoded in addresses as well as in titles: the query becomes a=1&b=2, and hexadecimal 6771
    // with decimal 20140 gives 東京.
    QTest::newRow("Firefox's file")
        << QByteArray(kFirefoxFile)
        << QStringLiteral("F:Bookmarks Toolbar[B:気象庁 & 天気=https://www.jma.go.jp/,"
                          "F:旅行[B:京都=https://example.jp/kyoto?a=1&b=2]],B:東京 <b>=http://127.0.0.1/");
    QTest::newRow("lower-case tags, unquoted attribute")
        << QByteArray("<dl><dt><a href=http://a.jp/>A</a><dt><h3>F</h3><dl><dt><a href='http://b.jp/'>B</a></dl></dl>")
        << QStringLiteral("B:A=http://a.jp/,F:F[B:B=http://b.jp/]");
    QTest::newRow("a link without a title is named by its address")
        << QByteArray("<DL><DT><A HREF=\"http://a.jp/\"></A></DL>") << QStringLiteral("B:http://a.jp/=http://a.jp/");
    QTest::newRow("a link without an address is passed over")
        << QByteArray("<DL><DT><A NAME=\"x\">nothing</A></DL>") << QString();
    QTest::newRow("lists left open") << QByteArray("<DL><DT><H3>F</H3><DL><DT><A HREF=\"http://a.jp/\">A")
                                     << QStringLiteral("F:F[B:A=http://a.jp/]");
    // The two early closings must not take the reader out of the root, or the bookmark after them
    // would have no folder to land in.
    QTest::newRow("more closing lists than open ones")
        << QByteArray("</DL></DL><DL><DT><A HREF=\"http://a.jp/\">A</A></DL></DL>") << QStringLiteral("B:A=http://a.jp/");
    // Here the tag itself has no end, so no bookmark comes out. Where lists are left open the
    // link's tag is whole and only its closing partner is missing, so that bookmark is kept.
    QTest::newRow("a tag never closed") << QByteArray("<DL><DT><A HREF=\"http://a.jp/") << QString();
    // Zero, a surrogate half, a number above U+10FFFF and an unknown name are no characters, so
    // they stay as literal text instead of being dropped or replaced.
    QTest::newRow("references out of range stay as written")
        << QByteArray("<DL><DT><A HREF=\"http://a.jp/\">&#0;&#xD800;&#99999999;&bogus;</A></DL>")
        << QStringLiteral("B:&#0;&#xD800;&#99999999;&bogus;=http://a.jp/");
    QTest::newRow("not HTML at all") << QByteArray("\xff\xfe\x00garbage<<<>>>") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_BookmarkHtml::parse()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, tree);
    QCOMPARE(outline(BookmarkHtml::Parse(html)), tree);
}

void tst_BookmarkHtml::writtenReadsBack()
{
    // Titles and addresses carry ampersands, quotes and angle brackets, which come back unchanged
    // only if Write escapes what Parse decodes. The empty folder at the end must survive as a
    // folder with empty brackets.
    Node root{true, QString(), QString(), {}};
    root.children = {{false, QStringLiteral("A & <B> \"C\""), QStringLiteral("http://a.jp/?x=1&y=\"2\""), {}},
                     {true, QStringLiteral("旅行 & 出張"), QString(),
                      {{false, QStringLiteral("京都"), QStringLiteral("https://example.jp/京都"), {}},
                       {true, QStringLiteral("空"), QString(), {}}}}};
    const Node read = BookmarkHtml::Parse(BookmarkHtml::Write(root));
    QCOMPARE(outline(read), outline(root));
}

void tst_BookmarkHtml::deepNestingIsKept()
{
    QByteArray html = "<DL>";
    for (int i = 0; i < 10000; ++i)
        html += "<DT><H3>F</H3><DL>";
    html += "<DT><A HREF=\"http://deep.jp/\">deep</A>";
    const Node root = BookmarkHtml::Parse(html);
    int depth = 0;
    const Node *node = &root;
    // The lists are never closed, so the folders form a single chain of first children. The root
    // is not counted: depth grows by one for each folder entered below it.
    while (!node->children.isEmpty() && node->children.first().folder) {
        node = &node->children.first();
        ++depth;
    }
    QCOMPARE(depth, BookmarkHtml::kMaxDepth);
    // Folders beyond the limit are given up, but the bookmark inside them is not: it lands in the
    // last folder kept, and is alone there.
    QCOMPARE(outline(*node), QStringLiteral("B:deep=http://deep.jp/"));
}

QTEST_GUILESS_MAIN(tst_BookmarkHtml)
#include "tst_bookmarkhtml.moc"

// When a page's title is only its address, as the engine writes one for a page without a title.

#include "browser/address/pagetitle.h"
#include "testmain.h"

#include <QUrl>

// Checks when TitleIsAddress takes a title for a mere copy of the page's address. The rows that
// expect true list the accepted spellings of one address, and those that expect false come close
// to them but must still count as real titles. The address goes in as a QUrl, the title as plain
// text.
class tst_PageTitle : public QObject {
    Q_OBJECT

private slots:
    void titleIsAddress_data();
    void titleIsAddress();
};

void tst_PageTitle::titleIsAddress_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address"); // as the engine reports it, fully encoded
    QTest::addColumn<bool>("isAddress");

    // An empty title says no more than the address does, so it counts as one.
    QTest::newRow("no title") << QString() << u"http://127.0.0.1:8080/a"_qs << true;
    QTest::newRow("whole address") << u"http://127.0.0.1:8080/a?b=c"_qs << u"http://127.0.0.1:8080/a?b=c"_qs << true;
    QTest::newRow("without scheme") << u"127.0.0.1:8080/a?b=c"_qs << u"http://127.0.0.1:8080/a?b=c"_qs << true;
    // The slash may be missing only when it is the whole path and nothing follows it; with a query
    // behind it, as in example.jp/?q=1, it has to be there.
    QTest::newRow("bare host without its slash") << u"example.jp"_qs << u"http://example.jp/"_qs << true;
    QTest::newRow("slash kept before a query") << u"example.jp/?q=1"_qs << u"http://example.jp/?q=1"_qs << true;
    QTest::newRow("without the user") << u"example.jp/x"_qs << u"http://me:pw@example.jp/x"_qs << true;
    // %E3%81%82 is the UTF-8 form of U+3042, and the title may show either spelling.
    QTest::newRow("path decoded") << u"example.jp/\u3042"_qs << u"http://example.jp/%E3%81%82"_qs << true;
    QTest::newRow("path encoded") << u"example.jp/%E3%81%82"_qs << u"http://example.jp/%E3%81%82"_qs << true;
    QTest::newRow("host in punycode") << u"xn--wgv71a119e.jp"_qs << u"http://xn--wgv71a119e.jp/"_qs << true;
    QTest::newRow("host in Unicode") << u"\u65E5\u672C\u8A9E.jp"_qs << u"http://xn--wgv71a119e.jp/"_qs << true;
    // The bare file name is enough only for file addresses; the same title on an http page counts
    // as its own.
    QTest::newRow("local file by its name") << u"page.html"_qs << u"file:///tmp/page.html"_qs << true;
    QTest::newRow("a title of its own") << u"\u3088\u3046\u3053\u305D"_qs << u"http://example.jp/"_qs << false;
    QTest::newRow("another site's address") << u"example.com"_qs << u"http://example.jp/"_qs << false;
    QTest::newRow("host of a page below it") << u"example.jp"_qs << u"http://example.jp/a"_qs << false;
    QTest::newRow("slash dropped before a query") << u"example.jp?q=1"_qs << u"http://example.jp/?q=1"_qs << false;
    QTest::newRow("a web page named like a file") << u"page.html"_qs << u"http://example.jp/page.html"_qs << false;
}

void tst_PageTitle::titleIsAddress()
{
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(bool, isAddress);
    QCOMPARE(TitleIsAddress(title, QUrl(address)), isAddress);
}

QUORVEL_TEST_MAIN(tst_PageTitle)
#include "tst_pagetitle.moc"

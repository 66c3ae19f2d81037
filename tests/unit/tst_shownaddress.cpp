// How an address is shown: look-alike hosts in punycode, control and bidi characters encoded.

#include "browser/address/shownaddress.h"
#include "platform/lookalikehost.h"
#include "testmain.h"

#include <QUrl>

class tst_ShownAddress : public QObject {
    Q_OBJECT

private slots:
    void lookAlikeHosts_data();
    void lookAlikeHosts();
    void shownForm_data();
    void shownForm();
    void shownHost_data();
    void shownHost();
};

void tst_ShownAddress::lookAlikeHosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("lookAlike");

    QTest::newRow("ASCII") << u"www.example.co.jp"_qs << false;
    QTest::newRow("kanji") << u"日本語.jp"_qs << false;
    QTest::newRow("kanji and hiragana") << u"例え.jp"_qs << false;
    QTest::newRow("katakana, both labels") << u"ドメイン.テスト"_qs << false;
    QTest::newRow("Latin with umlaut") << u"münchen.de"_qs << false;
    QTest::newRow("Cyrillic word") << u"россия.рф"_qs << false;
    QTest::newRow("Hangul") << u"한국어.kr"_qs << false;
    QTest::newRow("Greek word") << u"ελληνικά.gr"_qs << false;
    QTest::newRow("one Cyrillic a among Latin") << u"\u0430pple.jp"_qs << true;
    QTest::newRow("Cyrillic a inside") << u"p\u0430ypal.com"_qs << true;
    QTest::newRow("all Cyrillic, reads as apple") << u"\u0430\u0440\u0440\u04CF\u0435.com"_qs << true;
    QTest::newRow("Latin script g") << u"\u0261oogle.com"_qs << true;
    QTest::newRow("Latin and Greek") << u"\u03BFk.jp"_qs << true;
    QTest::newRow("Arabic and ASCII digits") << u"\u0661\u06621.jp"_qs << true;
    QTest::newRow("zero width joiner") << u"ab\u200Dc.jp"_qs << true;
    QTest::newRow("Cyrillic label under a Latin domain") << u"\u0440\u043E\u0441\u0441\u0438\u044F.example"_qs
                                                                  << false;
}

void tst_ShownAddress::lookAlikeHosts()
{
    QFETCH(QString, host);
    QFETCH(bool, lookAlike);
    QCOMPARE(IsLookAlikeHost(host), lookAlike);
}

void tst_ShownAddress::shownForm_data()
{
    QTest::addColumn<QString>("address"); // as the engine reports it, fully encoded
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << u"http://127.0.0.1:8080/a?b=c#d"_qs << u"http://127.0.0.1:8080/a?b=c#d"_qs;
    QTest::newRow("look-alike host in punycode") << u"http://xn--pple-43d.jp/login/"_qs
                                                 << u"http://xn--pple-43d.jp/login/"_qs;
    QTest::newRow("whole-script look-alike, port and user") << u"https://me@xn--80ak6aa92e.com:8443/"_qs
                                                            << u"https://me@xn--80ak6aa92e.com:8443/"_qs;
    QTest::newRow("clean host in Unicode") << u"http://xn--wgv71a119e.jp/"_qs << u"http://日本語.jp/"_qs;
    QTest::newRow("clean host whatever its domain") << u"http://xn--mnchen-3ya.example/"_qs
                                                    << u"http://münchen.example/"_qs;
    QTest::newRow("one look-alike label: whole host in punycode") << u"http://xn--pple-43d.xn--wgv71a119e.jp/"_qs
                                                                  << u"http://xn--pple-43d.xn--wgv71a119e.jp/"_qs;
    QTest::newRow("label that encodes back to another") << u"http://xn--wgv71a119ew/"_qs << u"http://xn--wgv71a119ew/"_qs;
    QTest::newRow("Unicode path stays readable") << u"http://example.jp/%E6%97%A5?city=%EC%84%9C%EC%9A%B8"_qs
                                                 << u"http://example.jp/日?city=서울"_qs;
    QTest::newRow("right-to-left override") << u"http://example.jp/a%E2%80%AEgpj.exe"_qs
                                            << u"http://example.jp/a%E2%80%AEgpj.exe"_qs;
    QTest::newRow("bidi isolates and marks") << u"http://example.jp/%E2%81%A6x%E2%81%A9%E2%80%8F"_qs
                                             << u"http://example.jp/%E2%81%A6x%E2%81%A9%E2%80%8F"_qs;
    QTest::newRow("controls") << u"http://example.jp/%00%01%09%1F%7F%C2%85"_qs
                              << u"http://example.jp/%00%01%09%1F%7F%C2%85"_qs;
    QTest::newRow("IPv6") << u"http://[::1]:8080/"_qs << u"http://[::1]:8080/"_qs;
    QTest::newRow("file") << u"file:///tmp/a%20b"_qs << u"file:///tmp/a b"_qs;
    QTest::newRow("no host") << u"about:blank"_qs << u"about:blank"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void tst_ShownAddress::shownForm()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    const QUrl url(address);
    QCOMPARE(ShownAddress(url), shown);
    // Typed back in, the shown text is the same address.
    if (!address.isEmpty())
        QCOMPARE(QUrl::fromUserInput(shown).toEncoded(), url.toEncoded());
}

void tst_ShownAddress::shownHost_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::newRow("look-alike") << u"https://xn--pple-43d.jp:8443/"_qs << u"xn--pple-43d.jp"_qs;
    QTest::newRow("clean") << u"https://xn--wgv71a119e.jp/"_qs << u"日本語.jp"_qs;
    QTest::newRow("IPv6") << u"http://[::1]/"_qs << u"::1"_qs;
    QTest::newRow("no host") << u"about:blank"_qs << QString();
}

// The permission prompts name a site by its host alone.
void tst_ShownAddress::shownHost()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QCOMPARE(ShownHost(QUrl(address)), host);
}

QUORVEL_TEST_MAIN(tst_ShownAddress)
#include "tst_shownaddress.moc"

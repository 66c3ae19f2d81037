// The stored forms of addresses (ASCII) and titles (best fit), and what reaches the file.

#include "app/storedtext.h"
#include "platform/codepage932.h"
#include "testmain.h"

class tst_StoredText : public QObject
{
    Q_OBJECT

private slots:
    void storedAddress_data();
    void storedAddress();
    void storedTitle_data();
    void storedTitle();
    void storedAddressOfAPage_data();
    void storedAddressOfAPage();
};

void tst_StoredText::storedAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ASCII exactly as it is") << "HTTP://Example.COM/a b%zz?q=1#f" << "HTTP://Example.COM/a b%zz?q=1#f";
    QTest::newRow("korean query") << u"http://127.0.0.1:8080/?city=서울"_qs << "http://127.0.0.1:8080/?city=%EC%84%9C%EC%9A%B8";
    QTest::newRow("japanese host and path") << u"http://日本語.jp/パス"_qs << "http://xn--wgv71a119e.jp/%E3%83%91%E3%82%B9";
    QTest::newRow("accented host in capitals") << u"https://Café.Example/"_qs << "https://xn--caf-dma.example/";
    QTest::newRow("host with port and user") << u"http://user:pä@café.example:81/é"_qs
                                             << "http://user:p%C3%A4@xn--caf-dma.example:81/%C3%A9";
    QTest::newRow("emoji, one code point") << u"http://a/😀"_qs << "http://a/%F0%9F%98%80";
    QTest::newRow("no scheme") << u"ほげ"_qs << "%E3%81%BB%E3%81%92";
    QTest::newRow("already stored") << "http://xn--wgv71a119e.jp/%E3%83%91" << "http://xn--wgv71a119e.jp/%E3%83%91";
    QTest::newRow("empty") << "" << "";
}

void tst_StoredText::storedAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, stored);
    QCOMPARE(StoredAddress(address), stored);
    QCOMPARE(StoredAddress(stored), stored);
}

void tst_StoredText::storedAddressOfAPage_data()
{
    QTest::addColumn<QUrl>("page");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ASCII") << QUrl(QStringLiteral("http://127.0.0.1:8080/a?q=1#f")) << "http://127.0.0.1:8080/a?q=1#f";
    QTest::newRow("a blank in the path, as the address box shows it")
        << QUrl(QStringLiteral("http://example.test/a b")) << "http://example.test/a b";
    QTest::newRow("japanese host and path") << QUrl(u"http://日本語.jp/パス"_qs)
                                            << "http://xn--wgv71a119e.jp/%E3%83%91%E3%82%B9";
    QTest::newRow("korean query") << QUrl(u"http://127.0.0.1:8080/?city=서울"_qs)
                                  << "http://127.0.0.1:8080/?city=%EC%84%9C%EC%9A%B8";
    QTest::newRow("lower-case escapes") << QUrl(QStringLiteral("http://a.test/%e3%81%82?q=%e3%81%82"))
                                        << "http://a.test/%E3%81%82?q=%E3%81%82";
    QTest::newRow("an escaped letter is the letter") << QUrl(QStringLiteral("http://a.test/%41")) << "http://a.test/A";
    // Shown with the override percent-encoded; stored the same way from the address itself.
    QTest::newRow("a bidi override") << QUrl(QStringLiteral("http://a.test/%E2%80%AEfdp.exe"))
                                     << "http://a.test/%E2%80%AEfdp.exe";
}

void tst_StoredText::storedAddressOfAPage()
{
    QFETCH(QUrl, page);
    QFETCH(QString, stored);
    QCOMPARE(StoredAddress(page), stored);
}

void tst_StoredText::storedTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("bytes"); // what the file holds
    QTest::addColumn<bool>("fits");
    QTest::newRow("wave dash") << u"a〜b"_qs << QByteArray("a\x81\x60" "b") << true;
    QTest::newRow("minus, double bar, em dash")
        << u"\u2212\u2016\u2014"_qs << QByteArray("\x81\x7C\x81\x61\x81\x5C") << true;
    QTest::newRow("cent, pound, not") << u"¢£¬"_qs << QByteArray("\x81\x91\x81\x92\x81\xCA") << true;
    QTest::newRow("japanese as it is") << u"日本語"_qs << QByteArray("\x93\xFA\x96\x7B\x8C\xEA") << true;
    QTest::newRow("hangul does not fit") << u"서울"_qs << QByteArray("??") << false;
    QTest::newRow("emoji does not fit") << u"x😀"_qs << QByteArray("x?") << false;
    QTest::newRow("a question mark fits") << "?" << QByteArray("?") << true;
}

void tst_StoredText::storedTitle()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);
    QCOMPARE(Cp932::fromUnicode(StoredTitle(title)), bytes);
    QCOMPARE(TitleFitsSettingsFile(title), fits);
}

QUORVEL_TEST_MAIN(tst_StoredText)
#include "tst_storedtext.moc"

// Text typed as an address: which is loaded as it is and which is looked up, and how the words
// go into the search address.

#include "browser/address/addressinput.h"
#include "testmain.h"

// Checks how text from the address box is sorted into addresses and search words, and how words
// become a search address. The decision rows go through both IsAddress and Resolve, which have to
// agree: an address comes back from Resolve unchanged, words come back as something else. The
// searchAddress rows then compare the exact result of filling a template. No window or fixture is
// involved, so the tests can run in any order.
class tst_AddressInput : public QObject {
    Q_OBJECT
private slots:
    void decision_data();
    void decision();
    void searchAddress_data();
    void searchAddress();
};

void tst_AddressInput::decision_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("address");
    QTest::newRow("words with a blank") << QStringLiteral("東京 天気") << false;
    QTest::newRow("one word") << QStringLiteral("天気") << false;
    QTest::newRow("latin word") << QStringLiteral("weather") << false;
    QTest::newRow("dotted words with a blank") << QStringLiteral("what is example.com") << false;
    QTest::newRow("trailing dot") << QStringLiteral("end.") << false;
    QTest::newRow("word and colon") << QStringLiteral("note: today") << false;
    // Empty and blank text counts as an address, so Resolve hands it back as it is and no search
    // for nothing is made.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("blanks") << QStringLiteral("   ") << true;
    // Once a scheme is there, a blank inside does not turn the text into words, unlike "what is
    // example.com" above.
    QTest::newRow("http") << QStringLiteral("http://example.com/a b") << true;
    QTest::newRow("https") << QStringLiteral("https://例え.jp/") << true;
    QTest::newRow("bare host") << QStringLiteral("example.com") << true;
    QTest::newRow("bare host, path") << QStringLiteral("www.example.co.jp/news?id=1") << true;
    QTest::newRow("blanks around") << QStringLiteral("  example.com  ") << true;
    QTest::newRow("localhost") << QStringLiteral("localhost") << true;
    QTest::newRow("localhost, path") << QStringLiteral("LocalHost/admin") << true;
    // A colon followed by digits makes a host with a port; "note: today" has a colon too but is
    // looked up.
    QTest::newRow("host and port") << QStringLiteral("intranet:8080") << true;
    QTest::newRow("ip") << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("ipv6") << QStringLiteral("[::1]:8080/") << true;
    QTest::newRow("user and host") << QStringLiteral("me@example.com") << true;
    QTest::newRow("about") << QStringLiteral("about:blank") << true;
    QTest::newRow("start page") << QStringLiteral("quorvel:start") << true;
    QTest::newRow("view-source") << QStringLiteral("view-source:http://example.com/") << true;
    QTest::newRow("file") << QStringLiteral("file:///tmp/a b.html") << true;
    QTest::newRow("absolute path") << QStringLiteral("/tmp/a b.html") << true;
    QTest::newRow("home path") << QStringLiteral("~/page.html") << true;
    QTest::newRow("number with one dot") << QStringLiteral("3.14") << false;
    QTest::newRow("number with two dots") << QStringLiteral("1.2.3") << false;
    QTest::newRow("four numbers") << QStringLiteral("10.0.0.1") << true;
    QTest::newRow("number with one dot and a path") << QStringLiteral("3.14/pi") << true;
    QTest::newRow("number with one dot and a port") << QStringLiteral("3.14:8080") << true;
    // A word before a colon that is no known scheme does not make an address, even if a host name
    // follows. With two slashes after the colon, as in the gopher row below, it does.
    QTest::newRow("search operator") << QStringLiteral("site:example.com") << false;
    QTest::newRow("search operator with a path") << QStringLiteral("site:example.com/news") << false;
    QTest::newRow("unknown scheme, upper case") << QStringLiteral("INURL:login.php") << false;
    QTest::newRow("host, port and path") << QStringLiteral("example.com:8080/a") << true;
    // Ports end at 65535, so six digits cannot be one and the text is looked up.
    QTest::newRow("host and a six-digit port") << QStringLiteral("example.com:123456") << false;
    // The colon here belongs to the user name and password before the @, not to a scheme or port.
    QTest::newRow("user with password") << QStringLiteral("me:secret@example.com") << true;
    QTest::newRow("unknown scheme with slashes") << QStringLiteral("gopher://example.com/") << true;
}

void tst_AddressInput::decision()
{
    QFETCH(QString, text);
    QFETCH(bool, address);
    QCOMPARE(AddressInput::IsAddress(text), address);
    const QString searchTemplate = QStringLiteral("http://s.test/?q=%s");
    // The comparison is with the text as typed, outer blanks included: "  example.com  " has to
    // come back from Resolve with its blanks. The template is passed as a function that returns
    // it, not as a string.
    QCOMPARE(AddressInput::Resolve(text, [&] { return searchTemplate; }) == text, address);
}

void tst_AddressInput::searchAddress_data()
{
    QTest::addColumn<QString>("searchTemplate");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("expected");
    // Each of these characters takes three UTF-8 bytes, so 東 becomes %E6%9D%B1. The blank becomes
    // %20, not a plus sign.
    QTest::newRow("UTF-8, blank encoded") << QStringLiteral("http://s.test/search?q=%s") << QStringLiteral("東京 天気")
                                           << QStringLiteral("http://s.test/search?q=%E6%9D%B1%E4%BA%AC%20%E5%A4%A9%E6%B0%97");
    // Unencoded, the typed & would start another parameter and the # would cut the query off. The
    // & in the template itself stays as it is.
    QTest::newRow("query characters encoded") << QStringLiteral("http://s.test/?q=%s&lang=ja") << QStringLiteral("a&b=c#d")
                                               << QStringLiteral("http://s.test/?q=a%26b%3Dc%23d&lang=ja");
    // The typed %s must not be taken for a second placeholder; its percent sign becomes %25, which
    // leaves 100%25s.
    QTest::newRow("percent sign encoded") << QStringLiteral("http://s.test/?q=%s") << QStringLiteral("100%s")
                                           << QStringLiteral("http://s.test/?q=100%25s");
    QTest::newRow("outer blanks dropped") << QStringLiteral("http://s.test/?q=%s") << QStringLiteral("  x  ")
                                           << QStringLiteral("http://s.test/?q=x");
    QTest::newRow("no placeholder: appended") << QStringLiteral("http://s.test/?q=") << QStringLiteral("x y")
                                               << QStringLiteral("http://s.test/?q=x%20y");
}

void tst_AddressInput::searchAddress()
{
    QFETCH(QString, searchTemplate);
    QFETCH(QString, words);
    QFETCH(QString, expected);
    QCOMPARE(AddressInput::SearchAddress(searchTemplate, words), expected);
}

QUORVEL_TEST_MAIN(tst_AddressInput)
#include "tst_addressinput.moc"

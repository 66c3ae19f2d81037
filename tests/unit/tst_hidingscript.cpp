// The name or link an element-hiding rule waits for before a document takes it.

#include "browser/blocking/hidingscript.h"

#include <QTest>

// Feeds literal selectors and a small style sheet to HidingScript and compares the keys, link
// prefixes and script text that come back. The two slots ending in _data fill a table, and Qt Test
// runs the slot of the same name once for each row. An empty expected value means that no key or
// prefix may be drawn from that selector. The last slot hands a whole sheet to ForEveryPage and
// looks for the packed rules inside the script. The slots share no state.
class tst_HidingScript : public QObject {
    Q_OBJECT

private slots:
    void selectorKey_data();
    void selectorKey();
    void linkPrefix_data();
    void linkPrefix();
    void scriptCarriesEveryRule();
};

void tst_HidingScript::selectorKey_data()
{
    QTest::addColumn<QByteArray>("selector");
    QTest::addColumn<QByteArray>("key");

    QTest::newRow("class") << QByteArray(".ad-banner") << QByteArray(".ad-banner");
    QTest::newRow("id") << QByteArray("#top_ad") << QByteArray("#top_ad");
    QTest::newRow("class, then more") << QByteArray(".ad-frame > p") << QByteArray(".ad-frame");
    QTest::newRow("id with a class") << QByteArray("#side.ad") << QByteArray("#side");
    QTest::newRow("class with an attribute") << QByteArray(".box[data-ad]") << QByteArray(".box");
    // Bytes above 0x7F belong to the name, so the key takes the whole UTF-8 sequence.
    QTest::newRow("Japanese name") << QByteArray(".広告") << QByteArray(".広告");
    QTest::newRow("tag first") << QByteArray("div.ad") << QByteArray();
    QTest::newRow("attribute only") << QByteArray("[data-ad-slot]") << QByteArray();
    // An element with only .promo matches this list too; waiting for .ad alone would miss it.
    QTest::newRow("a list") << QByteArray(".ad, .promo") << QByteArray();
    // The selector holds one backslash, and the class it names is "ad:top". Cutting at the
    // backslash would give .ad, a class such an element need not have.
    QTest::newRow("an escape") << QByteArray(".ad\\:top") << QByteArray();
    QTest::newRow("no name") << QByteArray(".") << QByteArray();
    QTest::newRow("name ends at a pseudo-class") << QByteArray(".ad:not(.kept)") << QByteArray(".ad");
}

void tst_HidingScript::selectorKey()
{
    QFETCH(QByteArray, selector);
    QFETCH(QByteArray, key);
    QCOMPARE(HidingScript::SelectorKey(selector), key);
}

void tst_HidingScript::linkPrefix_data()
{
    QTest::addColumn<QByteArray>("selector");
    QTest::addColumn<QByteArray>("prefix");

    QTest::newRow("link") << QByteArray("a[href^=\"https://ads.jp/\"]") << QByteArray("https://ads.jp/");
    QTest::newRow("any element, then more") << QByteArray("[href^=\"//ads.jp/go\"] > img") << QByteArray("//ads.jp/go");
    QTest::newRow("prefix ends inside the host") << QByteArray("a[href^=\"https://go.ads\"]")
                                                 << QByteArray("https://go.ads");
    QTest::newRow("without case") << QByteArray("a[href^=\"https://ads.jp/\" i]") << QByteArray();
    QTest::newRow("anywhere in the address") << QByteArray("a[href*=\"ads.jp\"]") << QByteArray();
    QTest::newRow("single quotes") << QByteArray("a[href^='https://ads.jp/']") << QByteArray();
    QTest::newRow("empty prefix") << QByteArray("a[href^=\"\"]") << QByteArray();
    QTest::newRow("a list") << QByteArray("a[href^=\"https://a.jp/\"], a[href^=\"https://b.jp/\"]") << QByteArray();
    QTest::newRow("other tag") << QByteArray("div[href^=\"https://ads.jp/\"]") << QByteArray();
}

void tst_HidingScript::linkPrefix()
{
    QFETCH(QByteArray, selector);
    QFETCH(QByteArray, prefix);
    QCOMPARE(HidingScript::LinkPrefix(selector), prefix);
}

void tst_HidingScript::scriptCarriesEveryRule()
{
    const QByteArray sheet = ".ad{display:none!important}\n.Box > p{display:none!important}\n"
                             "[data-ad]{display:none!important}\na[href^=\"https://ads.jp/\"]{display:none!important}\n";
    const QString script = HidingScript::ForEveryPage(sheet);
    // A rule a line, in the order of their keys without case (the second shares "." with the
    // first), then after an empty line the rules of links.
    QVERIFY(script.contains(QStringLiteral("/*.ad\nABox > p\n\na[href^=\"https://ads.jp/\"]*/")));
    // An attribute alone gives no key to wait for, so this rule stands in the script as plain CSS.
    QVERIFY(script.contains(QStringLiteral("[data-ad]{display:none!important}")));
    QVERIFY(HidingScript::ForEveryPage(QByteArray()).isEmpty());
}

QTEST_APPLESS_MAIN(tst_HidingScript)
#include "tst_hidingscript.moc"

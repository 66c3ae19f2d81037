// Frecency by kind and age of the latest visits, the packed form of a page's visits, and the text
// forms places stores and searches.

#include "browser/places/frecency.h"
#include "browser/places/placestext.h"
#include "browser/places/visitpack.h"

#include <QtTest>

namespace {
// The LL makes the product 64-bit. Multiples such as 60 * kDay, about 5.2 billion milliseconds,
// would overflow a 32-bit int.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
// A fixed "now", handed to Score as an argument, keeps the results independent of the clock on the
// machine that runs the tests.
constexpr qint64 kNow = 1'800'000'000'000LL;
}

// Qt Test runs a slot once for each row that the slot of the same name with _data added. QFETCH
// finds a column by name and type, so a column and the variable that fetches it must change
// together.
class tst_Frecency : public QObject {
    Q_OBJECT
private slots:
    void score_data();
    void score();
    void ranking_data();
    void ranking();
    void storedTitle_data();
    void storedTitle();
    void searchForm_data();
    void searchForm();
    void recorded_data();
    void recorded();
    void packedVisits_data();
    void packedVisits();
    void packedCutShort();
    void addressHash_data();
    void addressHash();
};

using Samples = QList<Frecency::Sample>;

// Link visits of rising age give the steps 100, 70, 50, 30 and 10. The rows lie inside the age
// bands, so they do not pin the exact day on which one band gives way to the next.
void tst_Frecency::score_data()
{
    QTest::addColumn<Samples>("latest");
    QTest::addColumn<int>("visitCount");
    QTest::addColumn<int>("score");
    QTest::newRow("no visits") << Samples{} << 0 << 0;
    QTest::newRow("one link today") << Samples{{kNow, VisitKind::Link}} << 1 << 100;
    QTest::newRow("one typed today") << Samples{{kNow, VisitKind::Typed}} << 1 << 2000;
    QTest::newRow("registered page today") << Samples{{kNow, VisitKind::RegisteredPage}} << 1 << 1400;
    // The visit count is 1 here, so the zero comes from the kind of the visit and not from an
    // empty history.
    QTest::newRow("a reload counts nothing") << Samples{{kNow, VisitKind::Reload}} << 1 << 0;
    QTest::newRow("a link 10 days ago") << Samples{{kNow - 10 * kDay, VisitKind::Link}} << 1 << 70;
    QTest::newRow("a link 20 days ago") << Samples{{kNow - 20 * kDay, VisitKind::Link}} << 1 << 50;
    QTest::newRow("a link 60 days ago") << Samples{{kNow - 60 * kDay, VisitKind::Link}} << 1 << 30;
    QTest::newRow("a link a year ago") << Samples{{kNow - 365 * kDay, VisitKind::Link}} << 1 << 10;
    // The age is negative here, as after a clock was set back. It must land in the newest band.
    QTest::newRow("a visit in the future counts as today") << Samples{{kNow + kDay, VisitKind::Link}} << 1 << 100;
    // The mean of the sampled visits' points times all visits.
    QTest::newRow("40 visits, two sampled") << Samples{{kNow, VisitKind::Link}, {kNow, VisitKind::Typed}} << 40
                                            << 40 * 1050;
}

// Example, the row with 40 visits: the two samples are worth 100 and 2000, their mean is 1050, and
// 40 times that is 42000.
void tst_Frecency::score()
{
    QFETCH(Samples, latest);
    QFETCH(int, visitCount);
    QFETCH(int, score);
    QCOMPARE(Frecency::Score(latest, visitCount, kNow), score);
}

// These rows fix only the order of two pages, so they can outlive a change of the exact points
// that score_data pins.
void tst_Frecency::ranking_data()
{
    QTest::addColumn<Samples>("better");
    QTest::addColumn<int>("betterCount");
    QTest::addColumn<Samples>("worse");
    QTest::addColumn<int>("worseCount");
    // One typed visit gives 2000, five links give 5 * 100 = 500.
    QTest::newRow("typed over several links")
        << Samples{{kNow, VisitKind::Typed}} << 1 << Samples{{kNow, VisitKind::Link}, {kNow, VisitKind::Link}} << 5;
    QTest::newRow("recent over old") << Samples{{kNow, VisitKind::Link}} << 1
                                     << Samples{{kNow - 100 * kDay, VisitKind::Link}} << 1;
    // The samples are the same on both sides, so the visit count alone decides: 300 against 100.
    QTest::newRow("often over once") << Samples{{kNow, VisitKind::Link}} << 3 << Samples{{kNow, VisitKind::Link}} << 1;
    QTest::newRow("typed last month over a link today") << Samples{{kNow - 20 * kDay, VisitKind::Typed}} << 1
                                                        << Samples{{kNow, VisitKind::Link}} << 1;
}

// The comparison is strict: two pages with equal scores fail the row.
void tst_Frecency::ranking()
{
    QFETCH(Samples, better);
    QFETCH(int, betterCount);
    QFETCH(Samples, worse);
    QFETCH(int, worseCount);
    QVERIFY(Frecency::Score(better, betterCount, kNow) > Frecency::Score(worse, worseCount, kNow));
}

void tst_Frecency::storedTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << QStringLiteral("東京の天気") << QStringLiteral("東京の天気");
    // QStringLiteral takes its length from the array, so the text after the NUL is part of the
    // input.
    QTest::newRow("NUL and controls go") << QStringLiteral("a\u0000b\u0007c") << QStringLiteral("abc");
    // U+202E makes the text after it display right to left, so this title would look like
    // "abcexe.png". Only the two control characters go; the letters keep their stored order.
    QTest::newRow("bidi overrides go") << QStringLiteral("abc\u202Egnp.exe\u202C") << QStringLiteral("abcgnp.exe");
    QTest::newRow("line breaks and tabs as blanks") << QStringLiteral("a\nb\tc") << QStringLiteral("a b c");
    QTest::newRow("a lone surrogate goes") << QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b")
                                           << QStringLiteral("ab");
    // 5 * 1024 * 1024 UTF-16 units of two bytes each make the 10 MB.
    QTest::newRow("10 MB cut") << QString(5 * 1024 * 1024, u'x') << QString(PlacesText::kMaxTitle, u'x');
    QString emoji;
    // Each emoji takes two UTF-16 units, so the title is twice as long as the limit.
    for (int i = 0; i < PlacesText::kMaxTitle; ++i)
        emoji += QStringLiteral("😀");
    // left() counts units, not characters, so the expected text ends on a whole emoji only while
    // kMaxTitle is even.
    QTest::newRow("cut between characters, not inside one")
        << emoji << emoji.left(PlacesText::kMaxTitle);
}

void tst_Frecency::storedTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, stored);
    QCOMPARE(PlacesText::StoredTitle(title), stored);
}

void tst_Frecency::searchForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("letter case") << "TOKYO" << "tokyo tenki" << true;
    QTest::newRow("full-width Latin") << "ｔｏｋｙｏ" << "Tokyo" << true;
    QTest::newRow("half-width katakana") << "ｶﾀｶﾅ" << "カタカナ" << true;
    QTest::newRow("kanji") << "天気" << "東京の天気 - 予報" << true;
    QTest::newRow("not there") << "大阪" << "東京の天気" << false;
}

// Both sides are brought to a common form, the typed text by SearchWords and the stored text by
// SearchForm. After that a plain substring test decides, which is how a word in the middle of a
// Japanese title is found without blanks around it.
void tst_Frecency::searchForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, found);
    const QStringList words = PlacesText::SearchWords(typed);
    // Only the first word is looked up, as each row types just one. value(0) gives an empty string
    // for an empty list, where an index would be out of range.
    QCOMPARE(PlacesText::SearchForm(text).contains(words.value(0)), found);
}

void tst_Frecency::recorded_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("http") << "http://127.0.0.1/a" << true;
    QTest::newRow("https") << "https://example.jp/" << true;
    QTest::newRow("file") << "file:///tmp/a.html" << true;
    QTest::newRow("about") << "about:blank" << false;
    QTest::newRow("data") << "data:text/html,x" << false;
    // The http address inside does not help: the outer scheme decides.
    QTest::newRow("view-source") << "view-source:http://127.0.0.1/" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    // The scheme is one that is recorded, so only the length can refuse this address. It is 17
    // characters over the limit, the length of the part before the filler.
    QTest::newRow("very long") << QStringLiteral("http://127.0.0.1/") + QString(PlacesText::kMaxAddress, u'a') << false;
}

void tst_Frecency::recorded()
{
    QFETCH(QString, address);
    QFETCH(bool, recorded);
    QCOMPARE(PlacesText::IsRecorded(address), recorded);
}

// The expected sizes pin the packed format. In the last row the fourth visit lies nearly the whole
// of kNow before the third, so its difference takes seven bytes again and the total is 20.
void tst_Frecency::packedVisits_data()
{
    QTest::addColumn<Samples>("visits");
    QTest::addColumn<int>("bytes");
    QTest::newRow("none") << Samples{} << 0;
    QTest::newRow("one") << Samples{{kNow, VisitKind::Typed}} << 7;
    // A day apart: five bytes after the first; the same millisecond: one.
    QTest::newRow("newest first") << Samples{{kNow, VisitKind::Reload}, {kNow - kDay, VisitKind::Link},
                                             {kNow - kDay, VisitKind::RegisteredPage}, {0, VisitKind::Typed}}
                                  << 7 + 5 + 1 + 7;
}

void tst_Frecency::packedVisits()
{
    QFETCH(Samples, visits);
    QFETCH(int, bytes);
    const QByteArray packed = VisitPack::Pack(visits);
    QCOMPARE(packed.size(), bytes);
    const Samples unpacked = VisitPack::Unpack(packed);
    // A failed QCOMPARE leaves the function, so the loop below never indexes past the end of a
    // shorter result.
    QCOMPARE(unpacked.size(), visits.size());
    for (qsizetype i = 0; i < visits.size(); ++i) {
        QCOMPARE(unpacked[i].time, visits[i].time);
        QCOMPARE(unpacked[i].kind, visits[i].kind);
    }
}

// Insert keeps the list newest first. After the three calls the order is Typed at +5, Typed at 0,
// Link at 0, Reload at -5.
void tst_Frecency::packedCutShort()
{
    Samples visits{{kNow, VisitKind::Link}};
    VisitPack::Insert(visits, {kNow + 5, VisitKind::Typed});
    VisitPack::Insert(visits, {kNow - 5, VisitKind::Reload});
    VisitPack::Insert(visits, {kNow, VisitKind::Typed}); // before the one of its time
    QCOMPARE(VisitPack::Unpack(VisitPack::Pack(visits)).size(), 4);
    // Index 0 holds the visit at +5, so the two visits of equal time are at 1 and 2, the later
    // inserted one first.
    QCOMPARE(visits[1].kind, VisitKind::Typed);
    QCOMPARE(visits[2].kind, VisitKind::Link);
    // Bytes cut inside a number give the visits before it; bytes of nothing give none.
    const QByteArray packed = VisitPack::Pack(visits);
    // The last byte belongs to the oldest visit, so that one is lost and the three newer ones
    // survive.
    QCOMPARE(VisitPack::Unpack(packed.left(packed.size() - 1)).size(), 3);
    QCOMPARE(VisitPack::Unpack(QByteArray(20, '\xff')).size(), 0);
}

// With no input the hash is FNV-1a's 32-bit starting value. The other two values hold for one byte
// per ASCII letter; hashing both bytes of each UTF-16 unit would give other numbers.
void tst_Frecency::addressHash_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<quint32>("hash");
    // FNV-1a's own test values: the number is the same in every build.
    QTest::newRow("empty") << QString() << 0x811c9dc5u;
    QTest::newRow("a") << QStringLiteral("a") << 0xe40c292cu;
    QTest::newRow("foobar") << QStringLiteral("foobar") << 0xbf9cf968u;
}

void tst_Frecency::addressHash()
{
    QFETCH(QString, address);
    QFETCH(quint32, hash);
    QCOMPARE(quint32(PlacesText::AddressHash(address)), hash);
}

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_Frecency)
#include "tst_frecency.moc"

// Startup: the shared state read from quorvel.ini in the program folder.

#include "app/basquorvel.h"
#include "testmain.h"

#include <QTemporaryDir>

// Checks what ReadSharedState makes of quorvel.ini: the pages, the display mode and the two block
// lists. Each test writes the file's raw bytes, calls ReadSharedState and then looks at the global
// basQuorvel. That global outlives a test, so init() resets it and points it at a fresh folder
// before each test and row.
class tst_SharedState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void missingFileGivesEmptyState();
    void pagesFillTheirOwnEntries();
    void displayMode_data();
    void displayMode();
    void blockLists_data();
    void blockLists();
    void longValuesReadWhole();

private:
    void writeIni(const QByteArray &bytes);

    // Owns the folder that stands for the program folder; it stays until the next init() replaces
    // it, which deletes it from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SharedState::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    ResetSharedState();
    // The folder is set after the reset, so nothing the reset does to the shared state can undo
    // it.
    basQuorvel.g_AppDir = AppDirFromPath(m_dir->path());
}

// Writes the bytes as they are, so a test chooses the line ends and the code page itself. The file
// closes on return, which puts the content on disk before ReadSharedState opens it.
void tst_SharedState::writeIni(const QByteArray &bytes)
{
    QFile file(IniFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void tst_SharedState::missingFileGivesEmptyState()
{
    // A leftover value shows that a missing file sets the mode to 0 rather than leaving it alone.
    basQuorvel.g_ShowTitles = 5;
    ReadSharedState();
    for (qint16 n = 1; n <= kPageCount; ++n) {
        QVERIFY(basQuorvel.g_Pages[n].Url.isEmpty());
        QVERIFY(basQuorvel.g_Pages[n].Title.isEmpty());
    }
    QCOMPARE(basQuorvel.g_ShowTitles, qint16(0));
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(0));
    QCOMPARE(basQuorvel.g_BlockedTitleCount(), qint16(0));
    // Entry 0 of a block list is an empty placeholder and the real entries start at 1. An empty
    // list therefore has size 1, and its count is the size less one.
    QCOMPARE(basQuorvel.g_BlockedUrls, QVector<QString>{QString()});
    QCOMPARE(basQuorvel.g_BlockedTitles, QVector<QString>{QString()});
}

void tst_SharedState::pagesFillTheirOwnEntries()
{
    // Lines in reverse order, and the same key names in STOP, which must not leak into pages.
    QByteArray bytes = "[STOP]\r\nURL1=blocked\r\nTITLE1=blocked\r\n[URL]\r\n";
    for (int n = kPageCount; n >= 1; --n)
        bytes += "URL" + QByteArray::number(n) + "=http://p" + QByteArray::number(n) + "/\r\n";
    bytes += "[TITLE]\r\n";
    // The titles are Shift_JIS bytes for ページ. The second byte of ー is 0x5B, the same as "[", so a
    // reader that goes byte by byte must not mistake it for the start of a section.
    for (int n = kPageCount; n >= 1; --n)
        bytes += "TITLE" + QByteArray::number(n) + "=\x83\x79\x81\x5B\x83\x57" + QByteArray::number(n) + "\r\n";
    writeIni(bytes);
    ReadSharedState();
    for (qint16 n = 1; n <= kPageCount; ++n) {
        QCOMPARE(basQuorvel.g_Pages[n].Url, QStringLiteral("http://p%1/").arg(n));
        QCOMPARE(basQuorvel.g_Pages[n].Title, QStringLiteral("ページ%1").arg(n));
    }
    // STOP has a URL1 but no STOPURL count, and without a count its entries are not read.
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(0));
}

void tst_SharedState::displayMode_data()
{
    QTest::addColumn<QByteArray>("value"); // null: no MODE key
    QTest::addColumn<qint16>("expected");
    QTest::newRow("1") << QByteArray("1") << qint16(1);
    QTest::newRow("0") << QByteArray("0") << qint16(0);
    QTest::newRow("x") << QByteArray("x") << qint16(0);
    // Only the first character of the value counts: "-1" is judged by its sign and gives 0, and
    // "12" gives 1.
    QTest::newRow("-1: the sign alone") << QByteArray("-1") << qint16(0);
    QTest::newRow("12: first character") << QByteArray("12") << qint16(1);
    QTest::newRow("7") << QByteArray("7") << qint16(7);
    QTest::newRow("missing") << QByteArray() << qint16(0);
}

void tst_SharedState::displayMode()
{
    QFETCH(QByteArray, value);
    QFETCH(qint16, expected);
    // A null value leaves the MODE line out altogether, whereas an empty but non-null one would
    // write "MODE=" with nothing after it.
    writeIni(value.isNull() ? QByteArray("[QUORVEL]\r\n") : "[QUORVEL]\r\nMODE=" + value + "\r\n");
    ReadSharedState();
    QCOMPARE(basQuorvel.g_ShowTitles, expected);
}

void tst_SharedState::blockLists_data()
{
    QTest::addColumn<QByteArray>("stop");
    QTest::addColumn<QVector<QString>>("urls");
    QTest::addColumn<QVector<QString>>("titles");

    // The gap stays in the list as an empty entry, so entry 3 keeps its number. The blank before
    // the 3 in the count does not matter.
    QTest::newRow("count 3, entry 2 missing")
        << QByteArray("STOPURL= 3\r\nURL1=http://a/\r\nURL3=http://c/\r\nSTOPTITLE= 1\r\nTITLE1=t\r\n")
        << QVector<QString>{"", "http://a/", "", "http://c/"} << QVector<QString>{"", "t"};
    // A negative count must not reach the list size; it gives the placeholder alone, although a
    // URL1 is there.
    QTest::newRow("negative count reads as empty")
        << QByteArray("STOPURL=-2\r\nURL1=x\r\nSTOPTITLE=-1\r\n") << QVector<QString>{""} << QVector<QString>{""};
    QTest::newRow("no counts") << QByteArray("URL1=x\r\nTITLE1=y\r\n") << QVector<QString>{""} << QVector<QString>{""};

    // The file really holds all 1000 entries, so it is the limit that stops the list at u100. The
    // expected list then has 101 elements, the placeholder included.
    QByteArray many = "STOPURL=1000\r\n";
    QVector<QString> urls{""};
    for (int i = 1; i <= 1000; ++i) {
        many += "URL" + QByteArray::number(i) + "=u" + QByteArray::number(i) + "\r\n";
        if (i <= 100)
            urls += QStringLiteral("u%1").arg(i);
    }
    QTest::newRow("1000 reads as 100") << many << urls << QVector<QString>{""};
}

void tst_SharedState::blockLists()
{
    QFETCH(QByteArray, stop);
    QFETCH(QVector<QString>, urls);
    QFETCH(QVector<QString>, titles);
    writeIni("[STOP]\r\n" + stop);
    ReadSharedState();
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(urls.size() - 1));
    QCOMPARE(basQuorvel.g_BlockedTitleCount(), qint16(titles.size() - 1));
    QCOMPARE(basQuorvel.g_BlockedUrls, urls);
    QCOMPARE(basQuorvel.g_BlockedTitles, titles);
}

void tst_SharedState::longValuesReadWhole()
{
    // Each value is longer than 99 bytes of the file's code page, as the program writes them.
    const QByteArray url = "http://example.jp/" + QByteArray(300, 'a');
    const QByteArray title = QByteArray("\x93\xFA\x96\x7B").repeated(30); // 日本 x 30: 120 bytes
    // This makes 219 bytes, and the page address above comes to 318, both well past 99.
    const QByteArray blocked = "http://ads.example/" + QByteArray(200, 'b');
    writeIni("[URL]\r\nURL1=" + url + "\r\n[TITLE]\r\nTITLE1=" + title + "\r\n[STOP]\r\nSTOPURL= 1\r\nURL1="
             + blocked + "\r\nSTOPTITLE= 1\r\nTITLE1=" + title + "\r\n");
    ReadSharedState();
    QCOMPARE(basQuorvel.g_Pages[1].Url, QString::fromLatin1(url));
    QCOMPARE(basQuorvel.g_Pages[1].Title, QString(u"日本"_qs).repeated(30));
    // value(1) gives an empty string if the list is too short, so the comparison fails cleanly
    // instead of running past the end.
    QCOMPARE(basQuorvel.g_BlockedUrls.value(1), QString::fromLatin1(blocked));
    QCOMPARE(basQuorvel.g_BlockedTitles.value(1), QString(u"日本"_qs).repeated(30));
}

QUORVEL_TEST_MAIN(tst_SharedState)
#include "tst_sharedstate.moc"

// The session file: what is written reads back the same, anything else is refused, and a damaged
// file is kept aside rather than lost.

#include "app/sessionfile.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Checks the session file on two levels: Serialize and Parse work on bytes in memory, while Read
// and Write go through the file at SessionFile::Path(). Most tests use the same three-window
// sample, whole or cut short, and the hand-written JSON rows each break a single rule. The tests
// on disk share one path, so the folder is removed before each test.
class tst_SessionFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void roundTrip();
    void refusesWhatItDidNotWrite_data();
    void refusesWhatItDidNotWrite();
    void missingFile();
    void damagedFileIsKeptAside();
    void writeReplacesTheFile();
};

namespace {

// The windows differ on purpose: one has a negative position, text outside ASCII and a history,
// one is maximized with an empty address and no history, and one is minimized. Tests rely on there
// being exactly three.
Session sample()
{
    Session s;
    SessionWindow a;
    a.address = QStringLiteral("http://127.0.0.1:8080/日本語?q=1");
    a.history = QStringList{QStringLiteral("http://127.0.0.1:8080/日本語?q=1"), QStringLiteral("http://x.test/")};
    a.geometry = QRect(-10, 20, 300, 200);
    SessionWindow b;
    b.address = QString();
    b.geometry = QRect(0, 0, 500, 400);
    b.state = SessionWindow::Maximized;
    SessionWindow c = a;
    c.state = SessionWindow::Minimized;
    s.windows = {a, b, c};
    // This is an index into windows, so 1 means the maximized window b.
    s.active = 1;
    return s;
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so compare the result
// only with content that is not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts bytes in place of the session file without going through Write. The folder has to be made
// first, since init() removed it and QFile does not create folders. The file closes on return, so
// the bytes are there for the Read that follows.
void writeRaw(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(SessionFile::Path()).absolutePath());
    QFile f(SessionFile::Path());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

void tst_SessionFile::init()
{
    QDir folder(QFileInfo(SessionFile::Path()).absolutePath());
    folder.removeRecursively();
}

void tst_SessionFile::roundTrip()
{
    const Session written = sample();
    Session read;
    QVERIFY(SessionFile::Parse(SessionFile::Serialize(written), &read));
    QCOMPARE(read.active, written.active);
    QCOMPARE(read.windows.size(), written.windows.size());
    for (int i = 0; i < read.windows.size(); ++i) {
        QCOMPARE(read.windows[i].address, written.windows[i].address);
        QCOMPARE(read.windows[i].history, written.windows[i].history);
        QCOMPARE(read.windows[i].geometry, written.windows[i].geometry);
        QCOMPARE(read.windows[i].state, written.windows[i].state);
    }
}

void tst_SessionFile::refusesWhatItDidNotWrite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // The length is given because the data contains zero bytes, at which a QByteArray made from
    // the bare literal would end.
    QTest::newRow("not json") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16);
    QTest::newRow("cut short") << SessionFile::Serialize(sample()).left(60);
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("other format") << QByteArray(R"({"format":2,"active":-1,"windows":[]})");
    // With no windows even index 0 points at nothing. The other hand-written rows use -1, so that
    // the active window is not what they are about.
    QTest::newRow("active out of range") << QByteArray(R"({"format":1,"active":0,"windows":[]})");
    // From here on each row holds a complete window with one bad value, here a position that is
    // not a whole number.
    QTest::newRow("fractional place")
        << QByteArray(R"({"format":1,"active":-1,"windows":[{"address":"","history":[],"x":0.5,"y":0,"width":1,"height":1,"state":"normal"}]})");
    QTest::newRow("history not text")
        << QByteArray(R"({"format":1,"active":-1,"windows":[{"address":"","history":[1],"x":0,"y":0,"width":1,"height":1,"state":"normal"}]})");
    // In Chromium, loading this address crashes the GPU process, so a session that kept it would
    // bring the crash back when restored.
    QTest::newRow("a debug address")
        << QByteArray(R"({"format":1,"active":-1,"windows":[{"address":"chrome://gpucrash","history":[],"x":0,"y":0,"width":1,"height":1,"state":"normal"}]})");
    // The bad address comes second, after a good one, so checking only the first entry of the
    // history would miss it.
    QTest::newRow("a debug address in the history")
        << QByteArray(R"({"format":1,"active":-1,"windows":[{"address":"","history":["http://a/","about:UIThreadHang"],"x":0,"y":0,"width":1,"height":1,"state":"normal"}]})");
    QTest::newRow("unknown state")
        << QByteArray(R"({"format":1,"active":-1,"windows":[{"address":"","history":[],"x":0,"y":0,"width":1,"height":1,"state":"hidden"}]})");
}

void tst_SessionFile::refusesWhatItDidNotWrite()
{
    QFETCH(QByteArray, bytes);
    // Starting from a filled session makes the check below mean something: a Parse that cleared or
    // half filled its output before failing would change the count.
    Session read = sample();
    QVERIFY(!SessionFile::Parse(bytes, &read));
    // Left as it was.
    QCOMPARE(read.windows.size(), 3);
}

void tst_SessionFile::missingFile()
{
    Session read;
    QString keptAs;
    // No file is a result of its own, apart from Damaged, and nothing is set aside, so no kept
    // name is reported.
    QCOMPARE(SessionFile::Read(&read, &keptAs), SessionFile::ReadResult::Missing);
    QVERIFY(keptAs.isEmpty());
}

void tst_SessionFile::damagedFileIsKeptAside()
{
    // The first 100 bytes of a real session are JSON that breaks off in the middle, as after an
    // interrupted write.
    const QByteArray damaged = SessionFile::Serialize(sample()).left(100);
    for (int round = 0; round < 2; ++round) {
        // The file has to be written again in each round, because Read moves the damaged one away.
        writeRaw(damaged);
        Session read;
        QString keptAs;
        QCOMPARE(SessionFile::Read(&read, &keptAs), SessionFile::ReadResult::Damaged);
        QVERIFY(!QFile::exists(SessionFile::Path()));
        QVERIFY(keptAs.startsWith(SessionFile::Path() + QStringLiteral(".damaged-")));
        QCOMPARE(readAll(keptAs), damaged);
    }
    // A second damaged file within the same second does not take the first one's place.
    const QStringList aside = QDir(QFileInfo(SessionFile::Path()).absolutePath())
                                  .entryList({QStringLiteral("session.json.damaged-*")}, QDir::Files);
    QCOMPARE(aside.size(), 2);
}

void tst_SessionFile::writeReplacesTheFile()
{
    // Read would report this content as Damaged, so the Read result below shows that nothing of it
    // survived the write.
    writeRaw("old content that is not a session");
    QVERIFY(SessionFile::Write(sample()));
    Session read;
    QString keptAs;
    QCOMPARE(SessionFile::Read(&read, &keptAs), SessionFile::ReadResult::Read);
    QCOMPARE(read.windows.size(), 3);
    QCOMPARE(read.windows[0].address, sample().windows[0].address);
}

QUORVEL_TEST_MAIN(tst_SessionFile)
#include "tst_sessionfile.moc"

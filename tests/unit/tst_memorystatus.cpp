// The low-memory test on the text of /proc/meminfo.

#include "platform/memorystatus.h"

#include <QtTest>

// Checks the low-memory rule by handing MemoryStatus::IsLow texts written in the form of
// /proc/meminfo, so that no result depends on the memory of the machine running the test. Each
// data row pairs one text with the expected verdict, and the test body runs once for each row.
class tst_MemoryStatus : public QObject {
    Q_OBJECT
private slots:
    void isLow_data();
    void isLow();
};

void tst_MemoryStatus::isLow_data()
{
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<bool>("low");
    QTest::newRow("plenty") << QByteArray("MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
                                          "MemAvailable:    8000000 kB\n") << false;
    // The limit itself is not low: 100 of 1000 kB is exactly a tenth, while 99 kB in the next row
    // falls under it.
    QTest::newRow("just a tenth") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 100 kB\n") << false;
    QTest::newRow("under a tenth") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 99 kB\n") << true;
    QTest::newRow("none available") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 0 kB\n") << true;
    // A text that cannot be judged must not raise the alarm, so a missing or unreadable figure
    // gives false.
    QTest::newRow("no MemAvailable") << QByteArray("MemTotal: 1000 kB\nMemFree: 1 kB\n") << false;
    QTest::newRow("no MemTotal") << QByteArray("MemAvailable: 1 kB\n") << false;
    QTest::newRow("garbage figure") << QByteArray("MemTotal: lots kB\nMemAvailable: 1 kB\n") << false;
    QTest::newRow("prefix is not the name") << QByteArray("MemTotal: 1000 kB\nXMemAvailable: 1 kB\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_MemoryStatus::isLow()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(bool, low);
    QCOMPARE(MemoryStatus::IsLow(meminfo), low);
}

QTEST_APPLESS_MAIN(tst_MemoryStatus)
#include "tst_memorystatus.moc"

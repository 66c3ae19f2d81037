// Download sizes in one style: bytes in Japanese below a kilobyte, then KB, MB and GB of 1024
// with one decimal.

#include "browser/downloads/datasize.h"

#include <QtTest>

class tst_DataSize : public QObject {
    Q_OBJECT
private slots:
    void sizeReadsInOneStyle_data();
    void sizeReadsInOneStyle();
};

void tst_DataSize::sizeReadsInOneStyle_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << qint64(0) << "0 バイト";
    QTest::newRow("a small file") << qint64(86) << "86 バイト";
    QTest::newRow("one short of a kilobyte") << qint64(1023) << "1023 バイト";
    QTest::newRow("a kilobyte") << qint64(1024) << "1.0 KB";
    // 70000 / 1024 is 68.36, shown with one decimal.
    QTest::newRow("70000 bytes") << qint64(70000) << "68.4 KB";
    // 1048575 / 1024 is 1023.999, which one decimal would show as 1024.0 KB. The size must move on
    // to the next unit once rounding reaches 1024.
    QTest::newRow("just under a megabyte rounds up") << qint64(1048575) << "1.0 MB";
    QTest::newRow("three million bytes") << qint64(3000000) << "2.9 MB";
    QTest::newRow("a disc image") << qint64(4700000000) << "4.4 GB";
    // The first factor is qint64 so that the whole product is worked out in 64 bits; as plain int
    // it would overflow.
    QTest::newRow("beyond gigabytes") << qint64(5) * 1024 * 1024 * 1024 * 1024 << "5.0 TB";
}

void tst_DataSize::sizeReadsInOneStyle()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(DataSizeText(bytes), text);
}

QTEST_APPLESS_MAIN(tst_DataSize)
#include "tst_datasize.moc"

// The bare name a download is saved under, from what a server or a page suggests.

#include "browser/downloads/safefilename.h"
#include "testmain.h"

class tst_SafeFileName : public QObject {
    Q_OBJECT

private slots:
    void safeFileName_data();
    void safeFileName();
};

void tst_SafeFileName::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "report.pdf" << "report.pdf";
    QTest::newRow("japanese") << "日本語の資料.txt" << "日本語の資料.txt";
    QTest::newRow("parent folders") << "../../x" << "x";
    QTest::newRow("absolute") << "/etc/passwd" << "passwd";
    QTest::newRow("backslashes") << "..\\..\\Windows\\win.ini" << "win.ini";
    QTest::newRow("dots only") << ".." << "download";
    QTest::newRow("empty") << "" << "download";
    QTest::newRow("trailing separator") << "folder/" << "download";
    QTest::newRow("hidden file") << ".bashrc" << "bashrc";
    QTest::newRow("blanks and dots around") << "  name.txt. " << "name.txt";
    QTest::newRow("control characters") << "a\nb\tc\x01.txt" << "abc.txt";
    QTest::newRow("direction override") << QString::fromUtf16(u"evil\u202Etxt.exe") << "eviltxt.exe";
    QTest::newRow("characters Windows refuses") << "a<b>c:d\"e|f?g*.txt" << "a_b_c_d_e_f_g_.txt";
    QTest::newRow("device name") << "CON.txt" << "_CON.txt";
    QTest::newRow("device name in lower case") << "nul" << "_nul";
    QTest::newRow("device-like name") << "CONSOLE.txt" << "CONSOLE.txt";
}

void tst_SafeFileName::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(SafeFileName(name), safe);
}

QUORVEL_TEST_MAIN(tst_SafeFileName)
#include "tst_safefilename.moc"

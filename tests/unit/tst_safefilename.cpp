// The bare name a download is saved under, from what a server or a page suggests.

#include "browser/downloads/safefilename.h"
#include "testmain.h"

// Checks how SafeFileName turns a suggested name into one bare file name that can be saved. The
// first rows cover folders, unwanted characters and reserved names, the later ones the length
// limit and how it works together with those rules. The test body also measures each result in
// UTF-8 bytes, so a new row is held to the limit too.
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
    // U+202E turns the text after it around on screen, so this name would show as evilexe.txt and
    // hide that it ends in .exe.
    QTest::newRow("direction override") << QString::fromUtf16(u"evil\u202Etxt.exe") << "eviltxt.exe";
    QTest::newRow("characters Windows refuses") << "a<b>c:d\"e|f?g*.txt" << "a_b_c_d_e_f_g_.txt";
    // Windows reserves device names even with an extension, but only as the whole part before the
    // dot, so CONSOLE stays.
    QTest::newRow("device name") << "CON.txt" << "_CON.txt";
    QTest::newRow("device name in lower case") << "nul" << "_nul";
    QTest::newRow("device-like name") << "CONSOLE.txt" << "CONSOLE.txt";

    // At most 244 bytes, which leave room for the engine's ".crdownload" within 255; cut before
    // the extension and between whole characters.
    const QString a240 = QString(240, u'a');
    QTest::newRow("244 bytes stay") << a240 + ".txt" << a240 + ".txt";
    QTest::newRow("245 bytes lose one before the extension") << a240 + "a.txt" << a240 + ".txt";
    QTest::newRow("far too long") << QString(100000, u'a') + ".pdf" << a240 + ".pdf";
    // 80 characters of three bytes and ".txt" take 244 bytes; one more would not fit.
    QTest::newRow("Japanese cut by characters") << QString(90, u'あ') + ".txt" << QString(80, u'あ') + ".txt";
    // 237 bytes, four for the emoji and four for ".txt" make 245, one too many. The emoji goes as
    // a whole, though it is two QChars, which leaves 241 bytes.
    QTest::newRow("a character outside the BMP stays whole")
        << QString(237, u'a') + QString::fromUtf16(u"\U0001F600") + ".txt" << QString(237, u'a') + ".txt";
    QTest::newRow("no extension") << QString(300, u'b') << QString(244, u'b');
    // The cut at 244 bytes leaves a blank at the end, so trimming has to come after cutting as
    // well.
    QTest::newRow("cut end is trimmed") << QString(243, u'b') + " c" << QString(243, u'b');
    QTest::newRow("an extension too long to keep") << "a." + QString(300, u'x') << "a." + QString(242, u'x');
    // The added underscore counts towards the limit: five bytes for "_CON." and 239 more make 244.
    QTest::newRow("device name with a long extension") << "CON." + QString(300, u'x') << "_CON." + QString(239, u'x');
}

void tst_SafeFileName::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(SafeFileName(name), safe);
    QVERIFY(SafeFileName(name).toUtf8().size() <= 244);
}

QUORVEL_TEST_MAIN(tst_SafeFileName)
#include "tst_safefilename.moc"

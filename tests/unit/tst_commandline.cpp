// The command line: which options end the start at once and with what code, and how each
// argument becomes an address (typed text as it stands, local files as file addresses).

#include "platform/commandline.h"
#include "testmain.h"

#include <QTemporaryDir>

class tst_CommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exitsAtOnce_data();
    void exitsAtOnce();
    void addresses_data();
    void addresses();
    void newInstance();

private:
    // Stands as the working folder in the tests, so results do not depend on where the test is run
    // from. It is deleted with this object.
    QTemporaryDir m_folder;
};

void tst_CommandLine::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QDir(m_folder.path()).mkpath(QStringLiteral("sub"));
    // The files are left empty: only their existence matters, because a bare name such as
    // page.html is taken as a file only if it is there.
    for (const char *name : {"page.html", "sub/日本語 100%.html"}) {
        QFile file(m_folder.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void tst_CommandLine::exitsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");      // the start of the standard output
    QTest::addColumn<QString>("errorOutput"); // a part of the error output

    QTest::newRow("no arguments") << QStringList() << false << 0 << QString() << QString();
    QTest::newRow("--help") << QStringList{"--help"} << true << 0 << "使い方: quorvel [オプション] [アドレス…]\n" << QString();
    QTest::newRow("-h with an address") << QStringList{"-h", "a.org"} << true << 0 << "使い方:" << QString();
    QTest::newRow("--version") << QStringList{"--version"} << true << 0 << "Quorvel 1.1.0\nQt " << QString();
    QTest::newRow("-v") << QStringList{"-v"} << true << 0 << "Quorvel 1.1.0\n" << QString();
    QTest::newRow("unknown long option") << QStringList{"--bogus", "a.org"} << true << 2 << QString()
                                         << "quorvel: 不明なオプションです: --bogus\n使い方: quorvel";
    QTest::newRow("unknown short option") << QStringList{"-x"} << true << 2 << QString() << "不明なオプションです: -x";
    QTest::newRow("option without its value") << QStringList{"-platform"} << true << 2 << QString()
                                              << "オプションの指定が正しくありません";
    // Options meant for Qt do not count as unknown. A value may follow as the next argument, as
    // with -platform, or after an equals sign, as with -style.
    QTest::newRow("Qt's own options") << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse", "a.org"}
                                      << false << 0 << QString() << QString();
    // What follows the flag belongs to the engine, so --help here does not print the program's
    // help.
    QTest::newRow("engine flags after --webEngineArgs")
        << QStringList{"a.org", "--webEngineArgs", "--disable-gpu", "--help"} << false << 0 << QString() << QString();
    QTest::newRow("after --, an address that starts with a dash")
        << QStringList{"--", "--help"} << false << 0 << QString() << QString();
}

void tst_CommandLine::exitsAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, exits);
    QFETCH(int, code);
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);

    // The list starts with the program name, as argv does, so the row's own arguments begin at
    // index 1.
    const CommandLine line(QStringList{"quorvel"} + arguments, m_folder.path());
    QCOMPARE(line.exitsAtOnce(), exits);
    QCOMPARE(line.exitCode(), code);
    QVERIFY2(line.output().startsWith(output), qPrintable(line.output()));
    // startsWith is true for an empty expected text, whatever was printed. Comparing emptiness as
    // well makes a row with no text demand silence. The same holds for contains and the error
    // output below.
    QVERIFY2(output.isEmpty() == line.output().isEmpty(), qPrintable(line.output()));
    QVERIFY2(line.errorOutput().contains(errorOutput), qPrintable(line.errorOutput()));
    QVERIFY2(errorOutput.isEmpty() == line.errorOutput().isEmpty(), qPrintable(line.errorOutput()));
}

void tst_CommandLine::addresses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("addresses"); // "@" stands for the working folder as a file address

    QTest::newRow("typed addresses stay as typed")
        << QStringList{"example.org", "http://127.0.0.1:8080/a b?q=1", "about:blank"}
        << QStringList{"example.org", "http://127.0.0.1:8080/a b?q=1", "about:blank"};
    QTest::newRow("a file of the working folder") << QStringList{"page.html"} << QStringList{"@/page.html"};
    QTest::newRow("a relative path with a dot") << QStringList{"./sub/../page.html"} << QStringList{"@/page.html"};
    // A leading dot marks a path even if no file is there. The next row has neither a dot nor a
    // file, and stays typed text.
    QTest::newRow("a missing file written as a path") << QStringList{"./missing.html"} << QStringList{"@/missing.html"};
    QTest::newRow("a missing file without a dot is typed text") << QStringList{"missing.html"}
                                                                << QStringList{"missing.html"};
    // Letters outside ASCII become percent-encoded UTF-8, the blank becomes %20 and the percent
    // sign itself %25, so the address decodes back to the same file name.
    QTest::newRow("a file name outside ASCII, with a percent sign")
        << QStringList{"sub/日本語 100%.html"} << QStringList{"@/sub/%E6%97%A5%E6%9C%AC%E8%AA%9E%20100%25.html"};
    QTest::newRow("blank arguments open nothing") << QStringList{"", "  ", "a.org"} << QStringList{"a.org"};
    QTest::newRow("order is kept") << QStringList{"c.org", "page.html", "a.org"}
                                   << QStringList{"c.org", "@/page.html", "a.org"};
}

void tst_CommandLine::addresses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, addresses);

    // Encoded in full, as the expected addresses are, so that the comparison also holds if the
    // temporary path has characters that need encoding.
    const QString folder = QUrl::fromLocalFile(m_folder.path()).toString(QUrl::FullyEncoded);
    for (QString &address : addresses)
        address.replace(QLatin1String("@"), folder);
    const CommandLine line(QStringList{"quorvel"} + arguments, m_folder.path());
    QVERIFY(!line.exitsAtOnce());
    QCOMPARE(line.addresses(), addresses);
}

void tst_CommandLine::newInstance()
{
    // The same address with and without the option, so the flag is shown to come from the option
    // and not to be set by default.
    QVERIFY(!CommandLine({"quorvel", "a.org"}, m_folder.path()).newInstance());
    QVERIFY(CommandLine({"quorvel", "--new-instance", "a.org"}, m_folder.path()).newInstance());
    // From home: the shell leaves a quoted ~ alone, the program reads it as the home folder.
    QCOMPARE(CommandLine::AddressFromArgument(QStringLiteral("~/Documents/x.html"), m_folder.path()),
             QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Documents/x.html")).toString());
}

QUORVEL_TEST_MAIN(tst_CommandLine)
#include "tst_commandline.moc"

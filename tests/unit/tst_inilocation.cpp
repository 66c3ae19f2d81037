// Where the settings file lives: beside the program while its folder is writable, otherwise in
// the user's configuration folder, made from the program folder's copy the first time.

#include "app/inilocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class tst_IniLocation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void choose_data();
    void choose();
    void folderWritable();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_appDir;  // with its trailing separator, as g_AppDir
    QString m_userDir;
};

void tst_IniLocation::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QDir(m_root->path()).mkpath(QStringLiteral("usr/lib/quorvel"));
    m_appDir = QDir::toNativeSeparators(m_root->filePath(QStringLiteral("usr/lib/quorvel"))) + QDir::separator();
    m_userDir = m_root->filePath(QStringLiteral("home/.config/Quorvel"));
}

void tst_IniLocation::cleanup()
{
    m_root.reset();
}

void tst_IniLocation::choose_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QByteArray>("programCopy"); // empty: none
    QTest::addColumn<QByteArray>("userCopy");    // empty: none
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<QByteArray>("userAfter");   // "(missing)": not there
    const QByteArray program = "[URL]\r\nURL1=http://127.0.0.1/program\r\n";
    const QByteArray user = "[URL]\r\nURL1=http://127.0.0.1/user\r\n";
    QTest::newRow("portable: beside the program") << true << program << QByteArray() << true << QByteArray("(missing)");
    QTest::newRow("portable, nothing yet") << true << QByteArray() << QByteArray() << true << QByteArray("(missing)");
    QTest::newRow("system-wide, first run takes the program's copy") << false << program << QByteArray() << false << program;
    QTest::newRow("system-wide, no copy anywhere") << false << QByteArray() << QByteArray() << false << QByteArray("(missing)");
    QTest::newRow("system-wide, the user's file wins") << false << program << user << false << user;
}

void tst_IniLocation::choose()
{
    QFETCH(bool, writable);
    QFETCH(QByteArray, programCopy);
    QFETCH(QByteArray, userCopy);
    QFETCH(bool, inProgramFolder);
    QFETCH(QByteArray, userAfter);
    const QString programFile = m_appDir + QStringLiteral("quorvel.ini");
    const QString userFile = QDir::toNativeSeparators(QDir(m_userDir).filePath(QStringLiteral("quorvel.ini")));
    if (!programCopy.isEmpty())
        write(programFile, programCopy);
    if (!userCopy.isEmpty()) {
        QDir().mkpath(m_userDir);
        write(userFile, userCopy);
    }

    const QString chosen = IniLocation::Choose(m_appDir, writable, m_userDir);
    QCOMPARE(chosen, inProgramFolder ? programFile : userFile);
    QCOMPARE(read(userFile), userAfter);
    // The program folder's copy is never touched, and a user folder made only when it is used.
    QCOMPARE(read(programFile), programCopy.isEmpty() ? QByteArray("(missing)") : programCopy);
    QCOMPARE(QFileInfo::exists(m_userDir), !inProgramFolder);
}

void tst_IniLocation::folderWritable()
{
    QVERIFY(IniLocation::FolderWritable(m_appDir));
    // No trace of the probe is left.
    QCOMPARE(QDir(m_appDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!IniLocation::FolderWritable(m_root->filePath(QStringLiteral("no/such/folder"))));
    // Not even root makes files here.
    QVERIFY(!IniLocation::FolderWritable(QStringLiteral("/proc")));
}

QTEST_APPLESS_MAIN(tst_IniLocation)
#include "tst_inilocation.moc"

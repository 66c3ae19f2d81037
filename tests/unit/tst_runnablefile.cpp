// Which downloaded files the desktop may run as programs: by name, by run bit, by first bytes.

#include "browser/downloads/runnablefile.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>

// Checks MayRunAsProgram with real files, because two of its three signs, the run bit and the
// first bytes, exist only on disk. One sign is enough for true, and most rows carry just one, so a
// failing row points to the check that broke. The last test has no file at all and leaves only the
// name to judge.
class tst_RunnableFile : public QObject {
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void missingFileByName();
};

void tst_RunnableFile::rule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("runBit");
    QTest::addColumn<bool>("runnable");
    QTest::newRow("desktop entry") << "app.desktop" << QByteArray("[Desktop Entry]\nExec=x\n") << false << true;
    QTest::newRow("shell script") << "install.sh" << QByteArray("echo hi\n") << false << true;
    QTest::newRow("python script") << "tool.py" << QByteArray("print(1)\n") << false << true;
    QTest::newRow("java archive") << "game.jar" << QByteArray("PK\x03\x04") << false << true;
    QTest::newRow("AppImage, any case") << "Editor.APPIMAGE" << QByteArray("data") << false << true;
    QTest::newRow("script by its first line") << "notes.txt" << QByteArray("#!/bin/sh\nrm -rf ~\n") << false << true;
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape. The picture's name does not help it: the header decides.
    QTest::newRow("program by its header") << "photo.jpg" << QByteArray("\x7f" "ELF\x02\x01\x01", 7) << false << true;
    QTest::newRow("run bit") << "readme" << QByteArray("plain text") << true << true;
    QTest::newRow("text") << "notes.txt" << QByteArray("plain text") << false << false;
    QTest::newRow("picture") << "photo.png" << QByteArray("\x89PNG\r\n\x1a\n") << false << false;
    QTest::newRow("empty") << "empty.bin" << QByteArray() << false << false;
    // The letters must be a real extension after a dot; "finish" merely ends in them.
    QTest::newRow("name only ends in sh") << "finish" << QByteArray("x") << false << false;
    // A script line needs both characters, "#!", so a Markdown heading does not count.
    QTest::newRow("hash, not a script line") << "list.md" << QByteArray("# Title\n") << false << false;
}

void tst_RunnableFile::rule()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, runBit);
    QFETCH(bool, runnable);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out the buffered bytes; before that the check, which gets only the path,
    // could find an empty file.
    file.close();
    // The permissions are set in full, so the result does not depend on the umask of whoever runs
    // the test.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (runBit)
        permissions |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
    QCOMPARE(MayRunAsProgram(file.fileName()), runnable);
}

void tst_RunnableFile::missingFileByName()
{
    QTemporaryDir dir;
    QVERIFY(MayRunAsProgram(dir.filePath("gone.sh")));
    QVERIFY(!MayRunAsProgram(dir.filePath("gone.txt")));
}

QUORVEL_TEST_MAIN(tst_RunnableFile)
#include "tst_runnablefile.moc"

// Several copies of the program writing quorvel.ini at once, and a copy killed in the middle of a
// write: no change may be lost and the file may never hold half of one.

#include "app/inifile.h"
#include "testmain.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

namespace {

QString writerProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/iniwriter");
}

QString lockHolderProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lockholder");
}

QString valueOf(const QString &key, int round)
{
    return QStringLiteral("%1:%2:%3:end").arg(round).arg(key, QString(100, u'x'));
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The writer writes the keys in order, round after round from start. The number of its writes that
// reached the file, when each key holds its old round or the one of its last whole write; else -1.
int completedWrites(const QVector<int> &before, int start, const QVector<int> &after)
{
    const int keys = int(before.size());
    const int most = (*std::max_element(after.cbegin(), after.cend()) - start + 2) * keys;
    for (int writes = 0; writes <= most; ++writes) {
        bool matches = true;
        for (int i = 0; i < keys && matches; ++i) {
            const int timesWritten = writes > i ? (writes - i + keys - 1) / keys : 0;
            matches = after[i] == (timesWritten > 0 ? start + timesWritten - 1 : before[i]);
        }
        if (matches)
            return writes;
    }
    return -1;
}

} // namespace

class tst_IniFileWriters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void concurrentWritersLoseNoKey();
    void killedWriterLeavesOldOrNewValues();
    void heldLockFailsTheWriteWhileEventsGoOn();

private:
    // The round that each key's line holds; empty when the file is not exactly section + keys.
    QVector<int> roundsInFile(const QStringList &keys) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_IniFileWriters::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("quorvel.ini"));
}

QVector<int> tst_IniFileWriters::roundsInFile(const QStringList &keys) const
{
    QStringList lines = QString::fromLatin1(readBytes(m_file)).split(QStringLiteral("\r\n"));
    if (lines.size() != keys.size() + 2 || lines.takeFirst() != QStringLiteral("[crash]") || lines.takeLast() != QString())
        return {};
    QVector<int> rounds;
    for (int i = 0; i < keys.size(); ++i) {
        static const QRegularExpression line(QStringLiteral("^(\\w+)=(\\d+):(\\w+):x{100}:end$"));
        const QRegularExpressionMatch m = line.match(lines[i]);
        if (!m.hasMatch() || m.captured(1) != keys[i] || m.captured(3) != keys[i])
            return {};
        rounds << m.captured(2).toInt();
    }
    return rounds;
}

void tst_IniFileWriters::concurrentWritersLoseNoKey()
{
    constexpr int writers = 8;
    constexpr int rounds = 40;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 1; w <= writers; ++w) {
        auto process = std::make_unique<QProcess>();
        process->start(writerProgram(), {m_file, "race", "1", QString::number(rounds), QStringLiteral("K%1").arg(w)});
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }
    for (int w = 1; w <= writers; ++w) {
        const QString key = QStringLiteral("K%1").arg(w);
        QCOMPARE(ReadIniValue("race", key, 200, m_file), valueOf(key, rounds));
    }
    QCOMPARE(readBytes(m_file).count("\r\n"), writers + 1);
}

void tst_IniFileWriters::killedWriterLeavesOldOrNewValues()
{
    const QStringList keys = {"K1", "K2", "K3", "K4", "K5", "K6"};
    for (const QString &key : keys) {
        QString v = valueOf(key, 0);
        QVERIFY(WriteIniValue("crash", key, v, m_file));
    }
    QVector<int> last(keys.size(), 0);
    int killedMidWrite = 0;
    constexpr int kills = 300;
    for (int kill = 0; kill < kills; ++kill) {
        const int start = last.first() + 1;
        QProcess writer;
        writer.start(writerProgram(), QStringList{m_file, "crash", QString::number(start), "1000000"} + keys);
        // Killed only after its first write is in the file, however slow the machine is, and then
        // at a random point of the writes that follow.
        while (!writer.canReadLine())
            QVERIFY(writer.waitForReadyRead(10000));
        QCOMPARE(writer.readLine(), QByteArray("written\n"));
        QThread::usleep(QRandomGenerator::global()->bounded(8000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));

        // The new content was being written when the kill came: its temporary file is left.
        if (QFile::exists(m_file + QStringLiteral(".tmp")))
            ++killedMidWrite;
        const QVector<int> rounds = roundsInFile(keys);
        QVERIFY2(!rounds.isEmpty(), readBytes(m_file).constData());
        const int done = completedWrites(last, start, rounds);
        QVERIFY2(done >= 0, qPrintable(QStringLiteral("kill %1: a mixture of rounds").arg(kill)));
        QVERIFY2(done >= 1, qPrintable(QStringLiteral("kill %1: the write reported done is not in the file").arg(kill)));
        last = rounds;
    }
    // Most of a write is spent writing and fsyncing the temporary file: many kills land there.
    QVERIFY2(killedMidWrite >= kills / 20,
             qPrintable(QStringLiteral("only %1 kills came while new content was being written").arg(killedMidWrite)));
}

void tst_IniFileWriters::heldLockFailsTheWriteWhileEventsGoOn()
{
    const QByteArray before = "[s]\r\nk=old\r\n";
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    QProcess holder;
    holder.start(lockHolderProgram(), {m_file + QStringLiteral(".lock")});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine(), QByteArray("locked\n"));

    // A timer due at once fires while the write waits for the lock: the program is not frozen.
    bool timerFired = false;
    QTimer::singleShot(0, this, [&timerFired] { timerFired = true; });
    QString v = "new";
    QVERIFY(!WriteIniValue("s", "k", v, m_file));
    QVERIFY(timerFired);
    QCOMPARE(readBytes(m_file), before);

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(WriteIniValue("s", "k", v, m_file));
    QCOMPARE(readBytes(m_file), QByteArray("[s]\r\nk=new\r\n"));
}

QUORVEL_TEST_MAIN(tst_IniFileWriters)
#include "tst_inifilewriters.moc"

// Writes keys of one section of a settings file round after round, as a running copy of the
// program would, for the tests that run several writers at once or kill one mid-write.
// Usage: iniwriter <file> <section> <first round> <rounds> <key>...
// The value of key k in round r is "<r>:<k>:" followed by 100 'x' and ":end".
// Prints "written" once the first write is in the file; exits with 1 if any write failed.
// A write that gave up waiting for the lock (the program then tells its user) is tried again
// a few times, as the user would: on a loaded machine eight writers may hold the lock longer
// than one write waits, and the tests that run them ask whether a key is lost, not how long.

#include "app/inifile.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::fputs("usage: iniwriter <file> <section> <first round> <rounds> <key>...\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const long first = std::strtol(argv[3], nullptr, 10);
    const long rounds = std::strtol(argv[4], nullptr, 10);
    QStringList keys;
    for (int i = 5; i < argc; ++i)
        keys << QString::fromLocal8Bit(argv[i]);

    bool allWritten = true;
    bool told = false;
    for (long r = first; r < first + rounds; ++r) {
        for (const QString &key : keys) {
            QString v = QStringLiteral("%1:%2:%3:end").arg(r).arg(key, QString(100, u'x'));
            bool written = false;
            for (int attempt = 0; attempt < 5 && !written; ++attempt)
                written = WriteIniValue(section, key, v, file);
            allWritten = written && allWritten;
            if (written && !told) {
                std::puts("written");
                std::fflush(stdout);
                told = true;
            }
        }
    }
    return allWritten ? 0 : 1;
}

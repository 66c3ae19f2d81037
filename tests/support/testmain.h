#pragma once
// main() for every test: the same process set-up as the program, headless, with a private home
// folder per test process, so that per-user settings and the engine's profile never touch the
// real ones nor those of another test running at the same time.

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/appinit.h"
#include "platform/engineinit.h"

namespace TestMain {
inline void usePrivateHome(const QTemporaryDir &home)
{
    const QByteArray root = QFile::encodeName(home.path());
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Adds switches of the engine's own for this test process; double quotes hold a switch with
// blanks together.
inline void addEngineFlags(const char *flags)
{
    if (!*flags)
        return;
    const QByteArray all = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + ' ' + flags;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", all.trimmed());
}
} // namespace TestMain

#define QUORVEL_TEST_MAIN(TestObject) QUORVEL_TEST_MAIN_WITH_ENGINE_FLAGS(TestObject, "")

#define QUORVEL_TEST_MAIN_WITH_ENGINE_FLAGS(TestObject, engineFlags)    \
    int main(int argc, char **argv)                                     \
    {                                                                   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))             \
            qputenv("QT_QPA_PLATFORM", "offscreen");                    \
        QTemporaryDir home;                                             \
        TestMain::usePrivateHome(home);                                 \
        TestMain::addEngineFlags(engineFlags);                          \
        PrepareWebEngine();                                             \
        QApplication app(argc, argv);                                   \
        SetUpApplication(app);                                          \
        TestObject tc;                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&tc, argc, argv);                           \
    }

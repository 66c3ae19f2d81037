#pragma once
// main() for every test: the same process set-up as the program, headless, with
// QStandardPaths in test mode so that per-user settings never touch the real ones.

#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

#include "platform/appinit.h"
#include "platform/engineinit.h"

#define QUORVEL_TEST_MAIN(TestObject)                                   \
    int main(int argc, char **argv)                                     \
    {                                                                   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))             \
            qputenv("QT_QPA_PLATFORM", "offscreen");                    \
        QStandardPaths::setTestModeEnabled(true);                       \
        PrepareWebEngine();                                             \
        QApplication app(argc, argv);                                   \
        SetUpApplication(app);                                          \
        TestObject tc;                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&tc, argc, argv);                           \
    }

#pragma once
// The Quorvel side of a benchmark, for bench_* programs only (it needs the program's own code):
// started as main() starts the program, it runs the scenario with the arguments after the side's
// flag and takes the frame down before the application goes.

#include "browser/engine/engineprofile.h"
#include "frame/frmmain.h"
#include "frame/startup.h"
#include "platform/appinit.h"
#include "platform/engineinit.h"

#include <QApplication>
#include <QStringList>

#include <functional>

inline int RunQuorvelChild(int argc, char *argv[], const std::function<int(const QStringList &arguments)> &scenario)
{
    PrepareWebEngine();
    QApplication app(argc, argv);
    SetUpApplication(app, [] { SharedEngineProfile(); });
    const int rc = scenario(app.arguments().mid(2));
    delete g_MainForm;
    g_MainForm = nullptr;
    return rc;
}

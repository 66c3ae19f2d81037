#include "frame/frmmain.h"
#include "frame/startup.h"
#include "platform/appinit.h"
#include "platform/engineinit.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PrepareWebEngine();
    QApplication app(argc, argv);
    SetUpApplication(app);
    Main();
    const int rc = app.exec();
    // The frame and its web views go before the engine's profile and the application.
    delete g_MainForm;
    g_MainForm = nullptr;
    return rc;
}

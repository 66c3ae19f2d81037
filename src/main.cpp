#include "frame/frmmain.h"
#include "frame/startup.h"
#include "platform/appinit.h"
#include "platform/commandline.h"
#include "platform/displaycheck.h"
#include "platform/engineinit.h"
#include "platform/handoverclient.h"
#include "platform/handoverserver.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // Help, version and a wrong option need neither a display nor the engine.
    const QStringList arguments = argumentsOf(argc, argv);
    const CommandLine commandLine(arguments, QDir::currentPath());
    if (commandLine.exitsAtOnce()) {
        print(stdout, commandLine.output());
        print(stderr, commandLine.errorOutput());
        return commandLine.exitCode();
    }
    if (!DisplayCheck::DisplayAvailable(arguments)) {
        print(stderr, DisplayCheck::NoDisplayMessage());
        return 1;
    }
    DisplayCheck::ExitOnPlatformFailure();

    PrepareWebEngine();
    QApplication app(argc, argv);
    const QStringList &addresses = commandLine.addresses();
    if (!addresses.isEmpty() && !commandLine.newInstance()) {
        const auto result = HandOverClient::Send(QCoreApplication::applicationDirPath(), addresses);
        if (result == HandOverClient::Result::Delivered)
            return 0;
        if (result != HandOverClient::Result::NoCopy) {
            print(stderr, HandOverClient::FailureMessage(result));
            return 1;
        }
    }
    SetUpApplication(app, [&addresses] { StartEngine(addresses); });
    Main(addresses);
    HandOverServer handOver;
    QObject::connect(&handOver, &HandOverServer::AddressesReceived, g_MainForm, &frmMain::OpenHandedOver);
    // From the event loop: the engine's first tasks for the first page, posted before this, go
    // first, and a later start finds the copy a moment after the frame is up.
    QTimer::singleShot(0, &handOver, [&handOver] { handOver.Listen(QCoreApplication::applicationDirPath()); });
    const int rc = app.exec();
    // The frame and its web views go before the engine's profile and the application.
    delete g_MainForm;
    g_MainForm = nullptr;
    // A page closed while one of its dialogs was open deletes itself late; it goes here too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}

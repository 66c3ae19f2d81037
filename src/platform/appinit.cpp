#include "platform/appinit.h"

#include "platform/engineinit.h"
#include "platform/enginetranslator.h"
#include "platform/iconcachestyle.h"
#include "platform/japanesefonts.h"
#include "platform/resourceicon.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

void SetUpApplication(QApplication &app, const std::function<void()> &startEngine)
{
    app.setApplicationName(QStringLiteral("Quorvel"));
    app.setApplicationVersion(QStringLiteral("%1.%2.%3")
                                  .arg(QUORVEL_VERSION_MAJOR)
                                  .arg(QUORVEL_VERSION_MINOR)
                                  .arg(QUORVEL_VERSION_PATCH));
    // The desktop entry that stands for the program (on Wayland also its application id).
    app.setDesktopFileName(QStringLiteral("quorvel"));
    app.setWindowIcon(ResourceIcon(QStringLiteral(":/quorvel")));
    // A Japanese program whatever the desktop's language: the engine takes its locale (error
    // pages, Accept-Language) from the default locale when it starts, after this.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    if (startEngine)
        startEngine();
    QApplication::setStyle(new IconCacheStyle);
    // Installed first, so Qt's own catalogues, searched last-installed first, win where they exist.
    QCoreApplication::installTranslator(new EngineTranslator(&app));
    InstallTranslations(app);
    InstallJapaneseFonts();
}

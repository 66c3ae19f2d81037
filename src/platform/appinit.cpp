#include "platform/appinit.h"

#include "platform/engineinit.h"
#include "platform/japanesefonts.h"

#include <QApplication>
#include <QIcon>

void SetUpApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Quorvel"));
    app.setApplicationVersion(QStringLiteral("%1.%2.%3")
                                  .arg(QUORVEL_VERSION_MAJOR)
                                  .arg(QUORVEL_VERSION_MINOR)
                                  .arg(QUORVEL_VERSION_PATCH));
    app.setWindowIcon(QIcon(QStringLiteral(":/quorvel.svg")));
    InstallTranslations(app);
    InstallJapaneseFonts();
}

#include "browser/address/popupaddress.h"

#include "platform/engineinit.h"

#include <QUrl>

bool IsRefusedPopupAddress(const QString &address)
{
    // Parsed as the new window's navigation will parse it.
    const QUrl url = QUrl::fromUserInput(address);
    const QString scheme = url.scheme().toLower();
    // "about:blank#blocked" is the engine's own stand-in for a window it refused to navigate
    // (window.open('javascript:...') among them).
    if (scheme == QLatin1String("about"))
        return url.path() != QLatin1String("blank") || url.fragment() == QLatin1String("blocked");
    static const QStringList refused{
        QStringLiteral("data"), QStringLiteral("javascript"), QStringLiteral("file"),
        QStringLiteral("chrome"), QStringLiteral("chrome-error"), QStringLiteral("chrome-untrusted"),
        QStringLiteral("chrome-extension"), QStringLiteral("devtools"), QStringLiteral("view-source"),
        QStringLiteral("qrc"), QString::fromLatin1(StartPageScheme()),
    };
    return refused.contains(scheme);
}

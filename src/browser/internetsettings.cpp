#include "browser/internetsettings.h"
// Placeholder until the engine settings land.
namespace InternetSettings {
QString DefaultHomePage() { return QStringLiteral("about:blank"); }
QString DefaultSearchPage() { return QStringLiteral("about:blank"); }
QString HomePage() { return DefaultHomePage(); }
QString SearchPage() { return DefaultSearchPage(); }
void SetHomePage(const QString &) {}
void SetSearchPage(const QString &) {}
void ClearBrowsingData() {}
}

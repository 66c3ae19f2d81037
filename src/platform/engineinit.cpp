#include "platform/engineinit.h"

#include "platform/userstore.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWebEngineUrlScheme>

#include <cstdio>
#include <unistd.h>

bool NeedsNoSandbox()
{
    return geteuid() == 0;
}

QString RootSandboxMessage()
{
    return QStringLiteral("quorvel: root として実行しているため、Web エンジンのサンドボックスを無効にしています"
                          "（エンジンは root ではサンドボックス付きで起動しません）\n");
}

QByteArray StartPageScheme()
{
    return QByteArrayLiteral("quorvel");
}

bool SharesSiteProcess()
{
    return UserStore::Open()->value(QStringLiteral("InternetOptions/ShareSiteProcess"), false).toBool();
}

void SetSharesSiteProcess(bool share)
{
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/ShareSiteProcess"), share);
}

QList<QByteArray> SiteProcessFlags(bool shareSiteProcess)
{
    // Every site in a renderer process of its own: a renderer that a page takes over (or reads
    // with a timing attack) holds no other site's data. Sharing only merges windows of one site.
    QList<QByteArray> flags{QByteArrayLiteral("--site-per-process")};
    if (shareSiteProcess)
        flags.append(QByteArrayLiteral("--process-per-site"));
    return flags;
}

namespace {

// After the user's own flags, which stay as they are.
void addEngineFlag(const QByteArray &flag)
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.split(' ').contains(flag))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + flag).trimmed());
}

// The spelling dictionaries next to the executable, wherever it is installed; a folder the
// user names stays. Before QApplication, so the executable is found through /proc.
void useDictionariesBesideProgram()
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DICTIONARIES_PATH"))
        return;
    const QDir dir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir();
    qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(dir.filePath(QStringLiteral("qtwebengine_dictionaries"))));
}

} // namespace

void PrepareWebEngine()
{
    useDictionariesBesideProgram();
    // Chromium refuses to start as root with its sandbox; ordinary users keep it.
    if (NeedsNoSandbox()) {
        // Said once, so that running without the sandbox is never a silent choice.
        std::fputs(RootSandboxMessage().toLocal8Bit().constData(), stderr);
        addEngineFlag(QByteArrayLiteral("--no-sandbox"));
    }
    for (const QByteArray &flag : SiteProcessFlags(SharesSiteProcess()))
        addEngineFlag(flag);
    // The start page's scheme: a secure local scheme, so remote pages cannot load or link it.
    QWebEngineUrlScheme scheme(StartPageScheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void InstallTranslations(QApplication &app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_ja", "qtwebengine_ja"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), dir))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

#include "platform/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

const QString kUsage = QStringLiteral("使い方: quorvel [オプション] [アドレス…]\n");

// Arguments from here on belong to the engine (its own flags), not to the program.
const QString kEngineArguments = QStringLiteral("--webEngineArgs");

// Qt's own options, which the application object takes off the command line later: accepted
// here so that they are no unknown options, and left out of the help.
void addQtOptions(QCommandLineParser &parser)
{
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display",
                             "geometry", "qwindowgeometry", "qwindowicon", "qwindowtitle", "style",
                             "stylesheet", "session", "name"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// A path as the user writes one in a terminal: absolute, relative with a dot, or from home.
bool looksLikePath(const QString &text)
{
    return text.startsWith(u'/') || text.startsWith(QLatin1String("./"))
        || text.startsWith(QLatin1String("../")) || text == QLatin1String("~")
        || text.startsWith(QLatin1String("~/"));
}

// Option names with the dashes a user types: -x, --name.
QStringList asTyped(const QStringList &names)
{
    QStringList typed;
    for (const QString &name : names)
        typed.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    return typed;
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments, const QString &workingFolder)
{
    parse(arguments, workingFolder);
}

void CommandLine::parse(const QStringList &arguments, const QString &workingFolder)
{
    QCommandLineParser parser;
    // Qt's options are written with one dash (-platform, -style), so one dash starts a word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption newInstance(QStringLiteral("new-instance"));
    parser.addOptions({help, version, newInstance});
    addQtOptions(parser);

    const qsizetype engineStart = arguments.indexOf(kEngineArguments);
    if (!parser.parse(engineStart < 0 ? arguments : arguments.mid(0, engineStart))) {
        m_exitsAtOnce = true;
        m_exitCode = 2;
        const QStringList unknown = parser.unknownOptionNames();
        const QString problem = unknown.isEmpty()
            ? QStringLiteral("オプションの指定が正しくありません。")
            : QStringLiteral("不明なオプションです: %1").arg(asTyped(unknown).join(QStringLiteral(", ")));
        m_errorOutput = QStringLiteral("quorvel: %1\n").arg(problem) + kUsage
            + QStringLiteral("オプションの一覧は quorvel --help で表示されます。\n");
        return;
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        m_exitsAtOnce = true;
        m_output = parser.isSet(help) ? HelpText() : VersionText();
        return;
    }
    m_newInstance = parser.isSet(newInstance);
    for (const QString &argument : parser.positionalArguments()) {
        if (!argument.trimmed().isEmpty())
            m_addresses.append(AddressFromArgument(argument, workingFolder));
    }
}

QString CommandLine::AddressFromArgument(const QString &argument, const QString &workingFolder)
{
    QString path = argument;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path.replace(0, 1, QDir::homePath());
    const QFileInfo file(QDir(workingFolder), path);
    // An existing file is opened even when written without a dot ("page.html"); a path that
    // names no file still opens as a file, so that the engine says that it is missing.
    if (file.exists() || looksLikePath(argument))
        return QUrl::fromLocalFile(QDir::cleanPath(file.absoluteFilePath())).toString(QUrl::FullyEncoded);
    return argument;
}

QString CommandLine::HelpText()
{
    return kUsage + QStringLiteral(
        "\n"
        "Quorvel は日本語のマルチウィンドウ ウェブブラウザです。\n"
        "アドレスを指定すると、最初のウィンドウで最初のアドレスを開き、残りのアドレスは\n"
        "それぞれ新しいウィンドウで開きます。アドレスはアドレス欄に入力したときと同じように\n"
        "読まれ、ローカル ファイルのパス（./page.html、~/Documents/x.html など）はその\n"
        "ファイルを開きます。同じ Quorvel がすでに起動しているときは、アドレスをその\n"
        "Quorvel の新しいウィンドウで開いてすぐに終了します。\n"
        "\n"
        "オプション:\n"
        "  -h, --help        このヘルプを表示して終了します。\n"
        "  -v, --version     バージョン情報を表示して終了します。\n"
        "  --new-instance    起動中の Quorvel にアドレスを渡さず、別の Quorvel を起動します。\n"
        "  --webEngineArgs   これより後の引数は Web エンジン（Chromium）のフラグとして渡されます。\n"
        "\n"
        "引数:\n"
        "  アドレス          開くアドレスまたはファイル。\n"
        "\n"
        "終了コード: 0 正常、1 起動できない（ディスプレイがないなど）、2 コマンドラインの誤り。\n");
}

QString CommandLine::VersionText()
{
    return QStringLiteral("Quorvel %1.%2.%3\n")
               .arg(QUORVEL_VERSION_MAJOR)
               .arg(QUORVEL_VERSION_MINOR)
               .arg(QUORVEL_VERSION_PATCH)
        + QStringLiteral("Qt %1、Qt WebEngine %2（Chromium %3）で動作しています。\n")
              .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(qWebEngineVersion()),
                   QString::fromLatin1(qWebEngineChromiumVersion()));
}

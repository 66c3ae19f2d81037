#include "platform/japanesefonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace {

// Installed Japanese sans-serif families, best first.
QStringList japaneseSansFamilies(const QStringList &installed)
{
    static const char *const candidates[] = {"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic",
                                             "IPAGothic", "VL PGothic", "TakaoPGothic", "Yu Gothic UI",
                                             "Meiryo UI", "MS UI Gothic"};
    QStringList found;
    for (const char *name : candidates) {
        if (installed.contains(QLatin1String(name), Qt::CaseInsensitive))
            found << QLatin1String(name);
    }
    return found;
}

} // namespace

void InstallJapaneseFonts()
{
    // One listing of the font database serves every lookup below.
    const QStringList installed = QFontDatabase::families();
    const QStringList japanese = japaneseSansFamilies(installed);
    if (japanese.isEmpty())
        return;
    for (const QString &windowsName : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ ゴシック"),
                                       QStringLiteral("MS PGothic"), QStringLiteral("MS UI Gothic")}) {
        if (!installed.contains(windowsName))
            QFont::insertSubstitutions(windowsName, japanese);
    }
    // Latin text keeps the desktop's font; kanji and kana come from the Japanese font rather
    // than from a Chinese variant that the generic fallback might pick.
    QFont font = QApplication::font();
    font.setFamilies(QStringList{font.family()} + japanese);
    QApplication::setFont(font);
}

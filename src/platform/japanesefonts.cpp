#include "platform/japanesefonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <initializer_list>

namespace {

// The installed families, listed once: the listing is what costs time at start-up.
const QStringList &installedFamilies()
{
    static const QStringList installed = QFontDatabase::families();
    return installed;
}

// The candidates that are installed, best first.
QStringList installedOf(std::initializer_list<const char *> candidates)
{
    QStringList found;
    for (const char *name : candidates) {
        if (installedFamilies().contains(QLatin1String(name), Qt::CaseInsensitive))
            found << QLatin1String(name);
    }
    return found;
}

QStringList japaneseSansFamilies()
{
    return installedOf({"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "IPAGothic", "VL PGothic", "TakaoPGothic",
                        "Yu Gothic UI", "Meiryo UI", "MS UI Gothic"});
}

QStringList japaneseSerifFamilies()
{
    return installedOf(
        {"Noto Serif CJK JP", "Noto Serif JP", "IPAPMincho", "IPAMincho", "TakaoPMincho", "Yu Mincho", "MS PMincho"});
}

QStringList japaneseFixedFamilies()
{
    // Monospaced in Latin and kana alike.
    return installedOf({"Noto Sans Mono CJK JP", "IPAGothic", "TakaoGothic", "VL Gothic", "MS Gothic"});
}

QString firstOf(const QStringList &families)
{
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

const PageFontFamilies &JapanesePageFonts()
{
    static const PageFontFamilies fonts{firstOf(japaneseSansFamilies()), firstOf(japaneseSerifFamilies()),
                                        firstOf(japaneseFixedFamilies())};
    return fonts;
}

void InstallJapaneseFonts()
{
    const QStringList &installed = installedFamilies();
    const QStringList japanese = japaneseSansFamilies();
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
    // Neither kana, kanji nor Latin need shaping; without it a text is measured several
    // times faster, which every label, menu, address and caption pays on each change.
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font);
}

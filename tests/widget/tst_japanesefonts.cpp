// Japanese text is set in a Japanese sans-serif font: the Windows font names that the program
// asks for fall back to an installed one, and kanji never come from a Chinese variant.

#include "testmain.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

namespace {

bool isJapaneseSans(const QString &family)
{
    static const QStringList families = {"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "IPAGothic",
                                         "VL PGothic", "TakaoPGothic", "Yu Gothic UI", "Meiryo UI",
                                         "MS UI Gothic", "MS PGothic", "ＭＳ Ｐゴシック"};
    return families.contains(family, Qt::CaseInsensitive);
}

// The families whose glyphs set the text, in order.
QStringList glyphFamilies(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

} // namespace

class tst_japanesefonts : public QObject {
    Q_OBJECT
private slots:
    void windowsFontNamesFallBack_data();
    void windowsFontNamesFallBack();
    void kanjiComeFromAJapaneseFont_data();
    void kanjiComeFromAJapaneseFont();
};

void tst_japanesefonts::windowsFontNamesFallBack_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("MS P Gothic") << QStringLiteral("ＭＳ Ｐゴシック");
    QTest::newRow("MS Gothic") << QStringLiteral("ＭＳ ゴシック");
    QTest::newRow("MS PGothic (Latin name)") << QStringLiteral("MS PGothic");
    QTest::newRow("MS UI Gothic") << QStringLiteral("MS UI Gothic");
}

void tst_japanesefonts::windowsFontNamesFallBack()
{
    QFETCH(QString, family);
    const QFont font(family, 9);
    QVERIFY2(isJapaneseSans(QFontInfo(font).family()), qPrintable(QFontInfo(font).family()));
    for (const QString &used : glyphFamilies(font, QStringLiteral("説明：マルチウィンドウブラウザ")))
        QVERIFY2(isJapaneseSans(used), qPrintable(used));
}

void tst_japanesefonts::kanjiComeFromAJapaneseFont_data()
{
    QTest::addColumn<QString>("text");
    // 骨 and 直 are drawn differently in Chinese fonts.
    QTest::newRow("kanji") << QStringLiteral("骨 直 禁止タイトルに追加");
    QTest::newRow("half-width katakana") << QStringLiteral("ｱﾄﾞﾚｽ ｽﾃｰﾀｽ");
}

void tst_japanesefonts::kanjiComeFromAJapaneseFont()
{
    QFETCH(QString, text);
    QLabel label;
    QString japaneseOnly = text;
    japaneseOnly.remove(u' ');
    for (const QString &used : glyphFamilies(label.font(), japaneseOnly))
        QVERIFY2(isJapaneseSans(used), qPrintable(used));
}

QUORVEL_TEST_MAIN(tst_japanesefonts)
#include "tst_japanesefonts.moc"

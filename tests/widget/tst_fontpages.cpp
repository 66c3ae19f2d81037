// Letting go of the font files' pages: the mapped pages go, and text drawn afterwards is the
// same as before (the pages come back from the file).

#include "fontfilememory.h"
#include "testmain.h"

#include "platform/fontpages.h"
#include "platform/japanesefonts.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kText = QStringLiteral("日本語の表示：漢字、ひらがな、ｶﾀｶﾅ、ABC 123");

QImage drawText(const QFont &font)
{
    QImage image(640, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // As outlines: the font engine reads them from the file each time, where drawn glyphs
    // would come from its cache of rendered ones.
    QPainterPath path;
    path.addText(QPointF(4, 44), font, kText);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::black);
    return image;
}

} // namespace

class tst_fontpages : public QObject {
    Q_OBJECT
private slots:
    void textDrawsTheSameAfterRelease();
};

void tst_fontpages::textDrawsTheSameAfterRelease()
{
    const QString family = JapanesePageFonts().sansSerif;
    if (family.isEmpty())
        QSKIP("no Japanese font installed");
    QFont font(family);
    font.setPixelSize(24);
    const QImage before = drawText(font);
    const qint64 rssBefore = FontFilesRssKiB();
    QVERIFY2(rssBefore > 0, "the font file is not mapped");

    QVERIFY(FontPages::Release() > 0);
    const qint64 rssAfter = FontFilesRssKiB();
    QVERIFY2(rssAfter < rssBefore, qPrintable(QStringLiteral("%1 KiB → %2 KiB").arg(rssBefore).arg(rssAfter)));

    QCOMPARE(drawText(font), before);
    // The outlines were read from the released pages, not from a copy elsewhere.
    QVERIFY(FontFilesRssKiB() > rssAfter);
}

QUORVEL_TEST_MAIN(tst_fontpages)
#include "tst_fontpages.moc"

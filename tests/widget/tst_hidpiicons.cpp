// The program's pictures are drawn at the screen's device pixel ratio: every size an icon is
// shown at comes with a picture of twice its pixels, so a 2x screen gets twice the pixels
// rather than an enlarged copy.

#include "testmain.h"

#include "platform/resourceicon.h"

#include <QDirIterator>
#include <QIcon>
#include <QPixmap>

class tst_hidpiicons : public QObject {
    Q_OBJECT
private slots:
    void iconsRenderAtTheDevicePixelRatio_data();
    void iconsRenderAtTheDevicePixelRatio();
};

void tst_hidpiicons::iconsRenderAtTheDevicePixelRatio_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    // Each picture is a folder of PNG files named by their side in pixels.
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    QMap<QString, QList<int>> sides;
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        bool isSide = false;
        const int side = file.baseName().toInt(&isSide);
        // Qt's own pictures have names, ours their sides.
        if (isSide)
            sides[file.path()].append(side);
    }
    QVERIFY(sides.contains(QStringLiteral(":/quorvel")));
    for (auto folder = sides.cbegin(); folder != sides.cend(); ++folder) {
        bool shown = false;
        for (const int side : folder.value()) {
            if (!folder.value().contains(2 * side))
                continue;
            shown = true;
            for (const qreal ratio : {1.0, 1.5, 2.0})
                QTest::addRow("%s at %d, %.1f", qPrintable(folder.key()), side, ratio) << folder.key() << side << ratio;
        }
        QVERIFY2(shown, qPrintable(folder.key() + QStringLiteral(" has no picture of twice a size")));
    }
}

void tst_hidpiicons::iconsRenderAtTheDevicePixelRatio()
{
    QFETCH(QString, folder);
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    const QPixmap pixmap = ResourceIcon(folder).pixmap(QSize(side, side), ratio);
    const int expected = qRound(side * ratio);
    QCOMPARE(pixmap.size(), QSize(expected, expected));
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // Not a blank picture: the drawing reached the pixels.
    const QImage image = pixmap.toImage();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y) {
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = qAlpha(image.pixel(x, y)) != 0;
    }
    QVERIFY(drawn);
}

QUORVEL_TEST_MAIN(tst_hidpiicons)
#include "tst_hidpiicons.moc"

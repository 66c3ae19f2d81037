// The program's pictures are drawn at the screen's device pixel ratio: every icon in the
// resources is scalable, so a 2x screen gets twice the pixels rather than an enlarged copy.

#include "testmain.h"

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
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (const qreal ratio : {1.0, 1.5, 2.0})
            QTest::addRow("%s at %.1f", qPrintable(path), ratio) << path << ratio;
    }
}

void tst_hidpiicons::iconsRenderAtTheDevicePixelRatio()
{
    QFETCH(QString, path);
    QFETCH(qreal, ratio);
    const QIcon icon(path);
    // Sizes as the toolbars ask for them (frame 16, browser window 24) and the about box (29).
    for (const int side : {16, 24, 29}) {
        const QPixmap pixmap = icon.pixmap(QSize(side, side), ratio);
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
}

QUORVEL_TEST_MAIN(tst_hidpiicons)
#include "tst_hidpiicons.moc"

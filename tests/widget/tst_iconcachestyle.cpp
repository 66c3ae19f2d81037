// The style's own pictures (title-bar buttons, toolbar extension arrows) are made once and
// handed out again; each must still be the picture the desktop's style draws for it.

#include "platform/iconcachestyle.h"

#include "testmain.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>

class tst_iconcachestyle : public QObject {
    Q_OBJECT
private slots:
    void picturesAreMadeOnceAndMatchTheStyle_data();
    void picturesAreMadeOnceAndMatchTheStyle();
    void aNewSetUpDrawsThemAgain();
};

void tst_iconcachestyle::picturesAreMadeOnceAndMatchTheStyle_data()
{
    QTest::addColumn<int>("picture");
    QTest::newRow("close") << int(QStyle::SP_TitleBarCloseButton);
    QTest::newRow("minimise") << int(QStyle::SP_TitleBarMinButton);
    QTest::newRow("maximise") << int(QStyle::SP_TitleBarMaxButton);
    QTest::newRow("restore") << int(QStyle::SP_TitleBarNormalButton);
    QTest::newRow("toolbar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
}

void tst_iconcachestyle::picturesAreMadeOnceAndMatchTheStyle()
{
    QFETCH(int, picture);
    const auto sp = QStyle::StandardPixmap(picture);
    IconCacheStyle style;
    const QIcon first = style.standardIcon(sp);
    QCOMPARE(style.standardIcon(sp).cacheKey(), first.cacheKey());
    const QIcon drawn = style.baseStyle()->standardIcon(sp);
    for (const int side : {16, 32})
        QCOMPARE(first.pixmap(side).toImage(), drawn.pixmap(side).toImage());
}

void tst_iconcachestyle::aNewSetUpDrawsThemAgain()
{
    IconCacheStyle style;
    const qint64 before = style.standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey();
    style.polish(qApp);
    QVERIFY(style.standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey() != before);
}

QUORVEL_TEST_MAIN(tst_iconcachestyle)
#include "tst_iconcachestyle.moc"

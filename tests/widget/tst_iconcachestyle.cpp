// The style's own pictures (title-bar buttons, toolbar extension arrows) are made once and
// handed out again; each must still be the picture the desktop's style draws for it.

#include "platform/iconcachestyle.h"

#include "testmain.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>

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
    QTest::addColumn<int>("direction"); // of the style option; 0: none, as a title bar asks
    QTest::newRow("close") << int(QStyle::SP_TitleBarCloseButton) << 0;
    QTest::newRow("minimise") << int(QStyle::SP_TitleBarMinButton) << 0;
    QTest::newRow("maximise") << int(QStyle::SP_TitleBarMaxButton) << 0;
    QTest::newRow("restore") << int(QStyle::SP_TitleBarNormalButton) << 0;
    QTest::newRow("toolbar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << 0;
    // A toolbar passes an option of its own direction.
    QTest::newRow("extension, left to right") << int(QStyle::SP_ToolBarHorizontalExtensionButton)
                                              << int(Qt::LeftToRight);
    QTest::newRow("extension, right to left") << int(QStyle::SP_ToolBarHorizontalExtensionButton)
                                              << int(Qt::RightToLeft);
}

void tst_iconcachestyle::picturesAreMadeOnceAndMatchTheStyle()
{
    QFETCH(int, picture);
    QFETCH(int, direction);
    const auto sp = QStyle::StandardPixmap(picture);
    QStyleOption option;
    option.direction = Qt::LayoutDirection(direction);
    const QStyleOption *given = direction ? &option : nullptr;
    IconCacheStyle style;
    if (given) {
        // The other direction's picture, made first, must not be handed out for this one.
        QStyleOption other;
        other.direction = direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
        style.standardIcon(sp, &other);
    }
    const QIcon first = style.standardIcon(sp, given);
    QCOMPARE(style.standardIcon(sp, given).cacheKey(), first.cacheKey());
    const QIcon drawn = style.baseStyle()->standardIcon(sp, given);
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

// Which windows of a stack the user sees any part of, as exact rectangles.

#include "frame/windowcoverage.h"
#include "testmain.h"

class tst_WindowCoverage : public QObject {
    Q_OBJECT
private slots:
    void shown_data();
    void shown();
};

void tst_WindowCoverage::shown_data()
{
    const QRect area(0, 0, 1000, 800);
    QTest::addColumn<QList<QRect>>("bottomToTop");
    QTest::addColumn<QList<bool>>("expected");
    QTest::newRow("one") << QList<QRect>{{10, 10, 300, 200}} << QList<bool>{true};
    QTest::newRow("wholly covered") << QList<QRect>{{10, 10, 300, 200}, {0, 0, 400, 300}} << QList<bool>{false, true};
    QTest::newRow("one pixel left") << QList<QRect>{{0, 0, 401, 300}, {0, 0, 400, 300}} << QList<bool>{true, true};
    QTest::newRow("covered by two together")
        << QList<QRect>{{0, 0, 400, 300}, {0, 0, 200, 300}, {200, 0, 200, 300}} << QList<bool>{false, true, true};
    QTest::newRow("maximized on top") << QList<QRect>{{10, 10, 300, 200}, {50, 50, 300, 200}, area}
                                      << QList<bool>{false, false, true};
    QTest::newRow("cascade") << QList<QRect>{{0, 0, 500, 400}, {30, 30, 500, 400}, {60, 60, 500, 400}}
                             << QList<bool>{true, true, true};
    QTest::newRow("minimized (not on screen)") << QList<QRect>{{0, 0, 300, 200}, QRect()} << QList<bool>{true, false};
    QTest::newRow("outside the area") << QList<QRect>{{1200, 900, 100, 100}} << QList<bool>{false};
    QTest::newRow("partly outside, the inside covered")
        << QList<QRect>{{900, 700, 300, 300}, {800, 600, 200, 200}} << QList<bool>{false, true};
}

void tst_WindowCoverage::shown()
{
    QFETCH(QList<QRect>, bottomToTop);
    QFETCH(QList<bool>, expected);
    QCOMPARE(WindowCoverage::Shown(bottomToTop, QRect(0, 0, 1000, 800)), expected);
}

QUORVEL_TEST_MAIN(tst_WindowCoverage)
#include "tst_windowcoverage.moc"

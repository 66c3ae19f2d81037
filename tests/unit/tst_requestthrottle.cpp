// The placement throttle's rule on a clock the test sets: the first request passes at once, a
// request inside the interval waits, and of those that wait only the latest passes.

#include "platform/requestthrottle.h"
#include "e2ehelpers.h"

#include <QtTest>

namespace {

constexpr int kIntervalMs = 16;

} // namespace

class tst_RequestThrottle : public QObject {
    Q_OBJECT
private slots:
    void firstPassesAtOnceLatestWins_data();
    void firstPassesAtOnceLatestWins();
    void cancelDropsTheWaitingRequest();
};

void tst_RequestThrottle::firstPassesAtOnceLatestWins_data()
{
    // Request n (from 1) comes at times[n - 1] on the test's clock.
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("passedAtOnce");
    QTest::addColumn<int>("passedLater"); // 0: none
    QTest::newRow("a single request") << QList<int>{0} << QList<int>{1} << 0;
    QTest::newRow("a burst: the first at once, the last later") << QList<int>{0, 5, 6, 7} << QList<int>{1} << 4;
    QTest::newRow("just inside the interval") << QList<int>{0, kIntervalMs - 1} << QList<int>{1} << 2;
    QTest::newRow("each after a whole interval") << QList<int>{0, kIntervalMs, 3 * kIntervalMs}
                                                 << QList<int>{1, 2, 3} << 0;
}

void tst_RequestThrottle::firstPassesAtOnceLatestWins()
{
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, passedAtOnce);
    QFETCH(int, passedLater);
    qint64 now = 0;
    QList<int> passed;
    QObject owner;
    RequestThrottle throttle(kIntervalMs, [&passed](int a, int b) {
        passed << (b == -a ? a : 0);
    }, &owner, [&now] { return now; });

    QList<int> atOnce;
    for (int n = 1; n <= times.size(); ++n) {
        now = times[n - 1];
        const qsizetype before = passed.size();
        throttle.Request(n, -n);
        if (passed.size() > before)
            atOnce << passed.last();
    }
    QCOMPARE(atOnce, passedAtOnce);
    if (!passedLater)
        return;
    QVERIFY(E2e::WaitFor([&] { return passed.size() == atOnce.size() + 1; }));
    QCOMPARE(passed.last(), passedLater);
    // The held pass starts an interval of its own.
    now += 1;
    throttle.Request(7, -7);
    QCOMPARE(passed.last(), passedLater);
    QVERIFY(E2e::WaitFor([&] { return passed.last() == 7; }));
    now += kIntervalMs;
    throttle.Request(8, -8);
    QCOMPARE(passed.last(), 8);
}

void tst_RequestThrottle::cancelDropsTheWaitingRequest()
{
    QList<int> passed;
    QObject owner;
    RequestThrottle throttle(kIntervalMs, [&passed](int a, int) { passed << a; }, &owner, [] { return qint64(0); });
    throttle.Request(1, 0);
    QVERIFY(!throttle.Pending());
    throttle.Request(2, 0);
    QVERIFY(throttle.Pending());
    throttle.Cancel();
    QVERIFY(!throttle.Pending());
    // A later request waits its interval as before.
    throttle.Request(3, 0);
    QVERIFY(throttle.Pending());
    QVERIFY(E2e::WaitFor([&] { return !throttle.Pending(); }));
    QCOMPARE(passed, QList<int>({1, 3}));
}

QTEST_MAIN(tst_RequestThrottle)
#include "tst_requestthrottle.moc"

// The history window: visits grouped by day, the search box (Japanese too), opening a visit in a
// new browser window, and deleting a visit, a site's visits and, after a question, all of them.

#include "browser/places/historystore.h"
#include "browser/places/historywindow.h"
#include "browser/places/places.h"
#include "browser/window/frmbrowser.h"
#include "browserfixture.h"
#include "fakewebview.h"
#include "frame/frmmain.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {
// In milliseconds, 86,400,000. The 64-bit type matters for the multiples: 40 * kDay is
// 3,456,000,000, more than a 32-bit int holds.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// Flattens the tree into one string per day group, "caption:title,title", in display order, so
// that a single comparison covers grouping, sorting and filtering. Only the first column is read.
QStringList shown(const QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = tree->topLevelItem(i);
        QStringList titles;
        for (int j = 0; j < group->childCount(); ++j)
            titles << group->child(j)->text(0);
        rows << group->text(0) + u':' + titles.join(u',');
    }
    return rows;
}
} // namespace

// Runs the history window against a store holding four known visits. init() builds the fixture and
// records them anew for each test, and open() reaches the window through the frame's menu entry.
// The tests then work its search box, keys and buttons and read the outcome back with shown().
class tst_HistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dayCaption_data();
    void dayCaption();
    void groupedAndSearched();
    void opensAndDeletes();

private:
    HistoryWindow *open();
    std::unique_ptr<BrowserFixture> m_world;
};

void tst_HistoryWindow::init()
{
    // A store left open is shut down before the new fixture exists, and the history is emptied
    // before the visits go in, so a test sees these four only.
    Places::Shutdown();
    m_world = std::make_unique<BrowserFixture>();
    PlacesHistory::Clear();
    // Read once, so that the distances between the visits are exact.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const struct {
        const char *url;
        const char16_t *title;
        qint64 time;
    } visits[] = {{"http://127.0.0.1/old", u"古い頁", now - 40 * kDay},
                  {"http://127.0.0.1/tenki", u"東京の天気", now - kDay},
                  {"http://localhost/news", u"ニュース", now},
                  {"http://127.0.0.1/tenki", u"東京の天気", now + 1}};
    // The weather page is visited twice, and its later visit is one millisecond newer than the
    // news. That fixes the order within today: 東京の天気 before ニュース.
    for (const auto &v : visits) {
        PlacesHistory::RecordVisit(QString::fromLatin1(v.url), VisitKind::Link, v.time);
        PlacesHistory::SetTitle(QString::fromLatin1(v.url), QString::fromUtf16(v.title));
    }
    Places::Instance()->Flush();
}

void tst_HistoryWindow::cleanup()
{
    // The fixture, with its frame and windows, goes before the store is shut down.
    m_world.reset();
    Places::Shutdown();
}

HistoryWindow *tst_HistoryWindow::open()
{
    // Ctrl+H, as the menu entry has it.
    auto *entry = m_world->frame->findChild<QAction *>(QStringLiteral("mnuViewHistory"));
    entry->trigger();
    // Looks among the frame's descendants and gives null if no history window came up.
    return m_world->frame->findChild<HistoryWindow *>();
}

void tst_HistoryWindow::dayCaption_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("caption");
    const QDateTime now(QDate(2026, 12, 25), QTime(9, 0));
    QTest::newRow("this morning") << QDateTime(QDate(2026, 12, 25), QTime(0, 1)) << "今日";
    // The calendar date decides, not the hours passed: 23:59 is only nine hours and a minute
    // before 9:00, yet it counts as yesterday.
    QTest::newRow("last night") << QDateTime(QDate(2026, 12, 24), QTime(23, 59)) << "昨日";
    QTest::newRow("three days ago") << QDateTime(QDate(2026, 12, 22), QTime(12, 0)) << "今週";
    // Seven days back is no longer 今週 and gets its full date.
    QTest::newRow("a week ago") << QDateTime(QDate(2026, 12, 18), QTime(12, 0)) << "2026年12月18日";
}

void tst_HistoryWindow::dayCaption()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, caption);
    // The present moment is passed in, so the result does not depend on the day the test runs.
    QCOMPARE(HistoryWindow::DayCaption(time, QDateTime(QDate(2026, 12, 25), QTime(9, 0))), caption);
}

void tst_HistoryWindow::groupedAndSearched()
{
    HistoryWindow *window = open();
    QVERIFY(window && window->isVisible());
    const QStringList all = shown(window->tvwHistory);
    // Four visits make three groups, since two of them fall on today.
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0], QStringLiteral("今日:東京の天気,ニュース"));
    QCOMPARE(all[1], QStringLiteral("昨日:東京の天気"));
    // The caption of this group is a date that changes with the day of the run, so only the part
    // after it is compared.
    QVERIFY(all[2].endsWith(QStringLiteral(":古い頁")));
    window->txtSearch->setText(QStringLiteral("天気"));
    QCOMPARE(shown(window->tvwHistory), QStringList({"今日:東京の天気", "昨日:東京の天気"}));
    window->txtSearch->setText(QStringLiteral("LOCALHOST"));
    QCOMPARE(shown(window->tvwHistory), QStringList({"今日:ニュース"}));
    window->txtSearch->setText(QStringLiteral("大阪"));
    QVERIFY(shown(window->tvwHistory).isEmpty());
    // Asked again, the same window comes up.
    QCOMPARE(open(), window);
}

void tst_HistoryWindow::opensAndDeletes()
{
    HistoryWindow *window = open();
    const int before = m_world->Windows().size();
    // Nothing has been selected by the test: the newest visit is already current when the window
    // opens, and Return and cmdRemove act on it.
    QCOMPARE(window->tvwHistory->currentItem()->text(0), QStringLiteral("東京の天気"));
    QTest::keyClick(window->tvwHistory, Qt::Key_Return);
    QCOMPARE(m_world->Windows().size(), before + 1);
    QCOMPARE(FakeWebView::Of(m_world->Windows().last())->navigated, QStringList{"http://127.0.0.1/tenki"});

    // Takes away today's visit only; yesterday's to the same page stays and is picked two steps
    // below.
    window->cmdRemove->click();
    QCOMPARE(shown(window->tvwHistory).first(), QStringLiteral("今日:ニュース"));
    window->tvwHistory->setCurrentItem(window->tvwHistory->topLevelItem(1)->child(0));
    // Started from yesterday's weather page, this also removes the 40 days old visit, which has
    // another path on the same host. Only localhost is left.
    window->cmdRemoveSite->click();
    QCOMPARE(shown(window->tvwHistory), QStringList{"今日:ニュース"});

    ScriptedPrompts prompts;
    // A refusal must leave the list as it was, after exactly one question.
    prompts.cautionAnswers = {false};
    window->cmdClear->click();
    QCOMPARE(prompts.log.size(), 1);
    QCOMPARE(prompts.log[0].kind, QStringLiteral("Caution"));
    QCOMPARE(shown(window->tvwHistory).size(), 1);
    prompts.cautionAnswers = {true};
    window->cmdClear->click();
    QVERIFY(shown(window->tvwHistory).isEmpty());
}

QUORVEL_TEST_MAIN(tst_HistoryWindow)
#include "tst_historywindow.moc"

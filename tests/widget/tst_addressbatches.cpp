// Many addresses of one start or hand-over: more than twenty are asked about first, with the
// count and the first few, and they open a few windows per turn of the event loop.

#include "browserfixture.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include "browser/window/frmbrowser.h"
#include "frame/addressbatches.h"
#include "frame/frmmain.h"

#include <memory>

namespace {

// Numbers run from 1, so addresses(3) ends in /1, /2 and /3. As no two are alike, comparing whole
// lists also checks the order of opening.
QStringList addresses(int count)
{
    QStringList list;
    for (int n = 1; n <= count; ++n)
        list << QStringLiteral("http://127.0.0.1:1/%1").arg(n);
    return list;
}

QStringList startingAddresses(const QList<frmBrowser *> &windows)
{
    QStringList list;
    for (const frmBrowser *w : windows)
        list << w->StartingAddress;
    return list;
}

} // namespace

// Each data row gets a new BrowserFixture through init and loses it in cleanup, so the windows
// counted belong to that row alone. The tests hand address lists to the frame or to AddressBatches
// and compare the starting addresses of the open windows with the list.
class tst_AddressBatches : public QObject {
    Q_OBJECT

private slots:
    void init() { m_world = std::make_unique<BrowserFixture>(); }
    void cleanup() { m_world.reset(); }

    void manyAreAskedAboutFirst_data();
    void manyAreAskedAboutFirst();
    void questionNamesTheCountAndTheFirstFew();
    void opensAFewPerTurn();

private:
    std::unique_ptr<BrowserFixture> m_world;
};

void tst_AddressBatches::manyAreAskedAboutFirst_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    // Twenty and twenty-one lie on both sides of the limit: 20 opens without a question, 21
    // depends on the answer.
    QTest::newRow("twenty: not asked") << 20 << QList<bool>{} << false << true;
    QTest::newRow("twenty-one, yes") << 21 << QList<bool>{true} << true << true;
    QTest::newRow("twenty-one, no") << 21 << QList<bool>{false} << true << false;
}

void tst_AddressBatches::manyAreAskedAboutFirst()
{
    QFETCH(int, count);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    ScriptedPrompts prompts;
    // The answer has to be scripted before the call, because the question is put while
    // OpenHandedOver runs.
    prompts.cautionAnswers = answers;
    m_world->frame->OpenHandedOver(addresses(count));

    QCOMPARE(prompts.log.size(), asked ? 1 : 0);
    const QStringList expected = opened ? addresses(count) : QStringList();
    QTRY_COMPARE(startingAddresses(m_world->Windows()), expected);
}

void tst_AddressBatches::questionNamesTheCountAndTheFirstFew()
{
    ScriptedPrompts prompts;
    // 19 characters of prefix plus 200 make 219, so the question has to shorten this address.
    const QString tooLong = QStringLiteral("http://127.0.0.1:1/") + QString(200, u'x');
    QStringList list = addresses(30);
    list[1] = tooLong;
    QVERIFY(!AddressBatches::MayOpen(list));

    QCOMPARE(prompts.log.size(), 1);
    QCOMPARE(prompts.log[0].kind, QStringLiteral("Caution"));
    // Five of the thirty addresses are listed; the second is cut to its first 100 characters plus
    // an ellipsis, and a last line with an ellipsis stands for the other 25.
    QCOMPARE(prompts.log[0].prompt, QStringLiteral("30 個のアドレスを開きますか？\n\n") + list[0] + u'\n'
                                        + tooLong.left(100) + QStringLiteral("…\n") + list[2] + u'\n' + list[3]
                                        + u'\n' + list[4] + QStringLiteral("\n…"));
    QCOMPARE(prompts.log[0].defaultText, QStringLiteral("キャンセル"));
}

void tst_AddressBatches::opensAFewPerTurn()
{
    const QStringList list = addresses(12);
    AddressBatches::Open(list, m_world->frame);
    // The first batch at once; the event loop runs before each further one.
    QCOMPARE(startingAddresses(m_world->Windows()), list.first(AddressBatches::kBatchSize));
    // QTRY_COMPARE keeps the event loop running while it waits, which lets the later batches open.
    QTRY_COMPARE(startingAddresses(m_world->Windows()), list);
}

QUORVEL_TEST_MAIN(tst_AddressBatches)
#include "tst_addressbatches.moc"

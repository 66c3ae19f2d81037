// The store kept open for reading follows every write of the process at once: set, removed,
// cleared, and one not yet written to disk by an instance still open.

#include "platform/userstore.h"
#include "testmain.h"

class tst_UserStore : public QObject {
    Q_OBJECT
private slots:
    void init() { UserStore::Open()->clear(); }

    void readerFollowsWrites_data();
    void readerFollowsWrites();
};

namespace {

const QString kKey = QStringLiteral("InternetOptions/MaximizeNewWindows");

enum class Write { Set, Remove, Clear, SetWhileOpen };

} // namespace

void tst_UserStore::readerFollowsWrites_data()
{
    QTest::addColumn<int>("write");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("set") << int(Write::Set) << QVariant(QStringLiteral("true"));
    QTest::newRow("removed") << int(Write::Remove) << QVariant();
    QTest::newRow("cleared") << int(Write::Clear) << QVariant();
    QTest::newRow("set, writer still open") << int(Write::SetWhileOpen) << QVariant(QStringLiteral("true"));
}

void tst_UserStore::readerFollowsWrites()
{
    QFETCH(int, write);
    QFETCH(QVariant, expected);
    // Read once before, so that the reader has the old contents.
    UserStore::Open()->setValue(kKey, QStringLiteral("false"));
    QCOMPARE(UserStore::Reader().value(kKey), QVariant(QStringLiteral("false")));

    const auto writer = UserStore::Open();
    switch (Write(write)) {
    case Write::Set:
    case Write::SetWhileOpen:
        writer->setValue(kKey, QStringLiteral("true"));
        break;
    case Write::Remove:
        writer->remove(kKey);
        break;
    case Write::Clear:
        writer->clear();
        break;
    }
    if (Write(write) != Write::SetWhileOpen)
        writer->sync();
    QCOMPARE(UserStore::Reader().value(kKey), expected);
    QCOMPARE(UserStore::Reader().contains(kKey), expected.isValid());
}

QUORVEL_TEST_MAIN(tst_UserStore)
#include "tst_userstore.moc"

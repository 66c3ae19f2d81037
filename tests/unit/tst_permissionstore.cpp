// The remembered answers in the per-user store: an origin's "/" and ":" (scheme, port, an IPv6
// host) name one site each, never groups within groups, and every answer reads back as given.

#include "browser/permissions/permissionstore.h"
#include "platform/userstore.h"
#include "testmain.h"

// Writes answers through PermissionStore and reads them back in three ways: one at a time, as raw
// groups in the user store, and as the full list. The look at the raw groups is there because a
// wrong layout could still read back correctly through the class itself. The tests share one
// persistent store, so each starts by emptying it.
class tst_PermissionStore : public QObject {
    Q_OBJECT
private slots:
    // The exact counts of sites and entries below hold only if nothing is left from an earlier row
    // or run.
    void init() { UserStore::Open()->clear(); }

    void answersReadBackPerSite_data();
    void answersReadBackPerSite();
    void forgetLeavesTheOtherAnswers();
};

void tst_PermissionStore::answersReadBackPerSite_data()
{
    QTest::addColumn<QUrl>("origin");
    QTest::newRow("host and port") << QUrl(QStringLiteral("http://127.0.0.1:8080"));
    QTest::newRow("IPv6 host and port") << QUrl(QStringLiteral("https://[::1]:8443"));
    QTest::newRow("no port") << QUrl(QStringLiteral("https://example.test"));
    // This origin has neither host nor port, yet its answers need a group of their own like the
    // others.
    QTest::newRow("a local file") << QUrl(QStringLiteral("file:///"));
}

void tst_PermissionStore::answersReadBackPerSite()
{
    QFETCH(QUrl, origin);
    // A neighbour that differs only after the ":" must stay apart.
    const QUrl other(QStringLiteral("http://127.0.0.1:9090"));
    PermissionStore::Remember(origin, PagePermission::Camera, true);
    PermissionStore::Remember(origin, PagePermission::Notifications, false);
    PermissionStore::Remember(other, PagePermission::Camera, false);

    QCOMPARE(PermissionStore::Remembered(origin, PagePermission::Camera), PermissionStore::Answer::Allowed);
    QCOMPARE(PermissionStore::Remembered(origin, PagePermission::Notifications), PermissionStore::Answer::Denied);
    // A question never answered is None, not Denied, so that a caller can tell a refusal from a
    // site it still has to ask about.
    QCOMPARE(PermissionStore::Remembered(origin, PagePermission::Location), PermissionStore::Answer::None);
    QCOMPARE(PermissionStore::Remembered(other, PagePermission::Camera), PermissionStore::Answer::Denied);

    const auto settings = UserStore::Open();
    settings->beginGroup(QStringLiteral("SitePermissions"));
    // Three answers for two sites make two groups, since both answers for the first origin share
    // one.
    QCOMPARE(settings->childGroups().size(), 2);
    for (const QString &site : settings->childGroups()) {
        settings->beginGroup(site);
        QVERIFY2(settings->childGroups().isEmpty(), qPrintable(site));
        settings->endGroup();
    }

    QStringList listed;
    for (const PermissionStore::Entry &e : PermissionStore::All())
        listed << QStringLiteral("%1 %2 %3").arg(e.origin.toString(), PagePermissions::Key(e.kind)).arg(e.allowed);
    QStringList expected{QStringLiteral("%1 camera 1").arg(origin.toString()),
                         QStringLiteral("%1 notifications 0").arg(origin.toString()),
                         QStringLiteral("%1 camera 0").arg(other.toString())};
    // Both lists are sorted because the order in which All() returns the entries is not part of
    // what is tested.
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
}

void tst_PermissionStore::forgetLeavesTheOtherAnswers()
{
    const QUrl origin(QStringLiteral("http://127.0.0.1:8080"));
    PermissionStore::Remember(origin, PagePermission::Camera, true);
    PermissionStore::Remember(origin, PagePermission::Microphone, true);
    PermissionStore::Forget(origin, PagePermission::Camera);

    QCOMPARE(PermissionStore::Remembered(origin, PagePermission::Camera), PermissionStore::Answer::None);
    QCOMPARE(PermissionStore::Remembered(origin, PagePermission::Microphone), PermissionStore::Answer::Allowed);
    // Forgetting removes the entry itself; a leftover one with no answer would still be counted
    // here.
    QCOMPARE(PermissionStore::All().size(), 1);
}

QUORVEL_TEST_MAIN(tst_PermissionStore)
#include "tst_permissionstore.moc"

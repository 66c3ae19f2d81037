// A page's dialog names the asking site whole: a site longer than the box is broken over lines,
// none of it cut off, at any width of the window under it.

#include "browser/engine/javascriptdialog.h"
#include "testmain.h"

#include <QLabel>
#include <QUrl>

class tst_javascriptdialog : public QObject {
    Q_OBJECT
private slots:
    void siteIsShownWhole_data();
    void siteIsShownWhole();
};

void tst_javascriptdialog::siteIsShownWhole_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("hostWidth");
    const QString longHost =
        QStringLiteral("https://login-confirmation-service-for-customers.accounts.example-bank.co.jp:8443/a/b?c=d");
    QTest::newRow("short site, wide window") << QStringLiteral("http://127.0.0.1:8080/page") << 900;
    QTest::newRow("long site, wide window") << longHost << 900;
    QTest::newRow("long site, narrow window") << longHost << 240;
}

void tst_javascriptdialog::siteIsShownWhole()
{
    QFETCH(QString, address);
    QFETCH(int, hostWidth);
    QWidget host;
    host.resize(hostWidth, 500);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    JavaScriptDialog box(JavaScriptDialog::Alert, QUrl(address), QStringLiteral("お知らせ"), QString(), false, &host);
    QVERIFY(box.lblTitle->isVisible());

    // The site without its path, every character of it on the box.
    const QUrl site(address);
    const QString expected = QStringLiteral("Web ページからのメッセージ - %1://%2:%3")
                                 .arg(site.scheme(), site.host())
                                 .arg(site.port());
    QCOMPARE(box.Title(), expected);
    QString shown = box.lblTitle->text();
    QString whole = expected;
    shown.remove(QRegularExpression(QStringLiteral("\\s")));
    whole.remove(QRegularExpression(QStringLiteral("\\s")));
    QCOMPARE(shown, whole);
    // Every line fits the label, and the label fits the box.
    const QFontMetrics metrics(box.lblTitle->font());
    for (const QString &line : box.lblTitle->text().split(u'\n'))
        QVERIFY2(metrics.horizontalAdvance(line) <= box.lblTitle->contentsRect().width(), qPrintable(line));
    QVERIFY(box.lblTitle->height() >= box.lblTitle->sizeHint().height());
    const QRect label(box.lblTitle->mapTo(&box, QPoint()), box.lblTitle->size());
    QVERIFY(box.rect().contains(label));
}

QUORVEL_TEST_MAIN(tst_javascriptdialog)
#include "tst_javascriptdialog.moc"

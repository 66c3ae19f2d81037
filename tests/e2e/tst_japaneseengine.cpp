// The engine speaks Japanese: the language it asks servers for, its error pages, the page's
// script boxes, the texts of its actions and context menu, and the fonts of pages that name
// only a generic family or none.

#include "browser/engine/enginewebview.h"
#include "browser/engine/javascriptdialog.h"
#include "e2ehelpers.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMenu>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTextEdit>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace E2e;

namespace {

// A text the user reads, with its access key marks "(&X)" removed: true when no Latin
// letter is left in it.
bool isJapanese(const QString &text)
{
    QString bare = text;
    bare.remove(QRegularExpression(QStringLiteral("\\(&[A-Z]\\)")));
    return !bare.isEmpty() && !bare.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            texts << button->text();
    }
    texts.sort();
    return texts;
}

// A port of 127.0.0.1 that nothing listens on (taken and given back at once).
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

QMenu *visibleMenu()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace

class tst_japaneseengine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serversAreAskedForJapaneseFirst();
    void unreachableAddressGivesAJapaneseErrorPage();
    void everyPageActionHasAJapaneseText();
    void contextMenuIsJapanese();
    void scriptBoxes_data();
    void scriptBoxes();
    void pagesWithoutFontsAreSetInJapanese_data();
    void pagesWithoutFontsAreSetInJapanese();

private:
    QWebEnginePage *page() const { return m_view->engineView()->page(); }

    TestHttpServer m_server;
    EngineWebView *m_view = nullptr;
};

void tst_japaneseengine::initTestCase()
{
    m_server.setHtml("/page", QStringLiteral("<html><head><title>頁</title></head>"
                                             "<body style=\"margin:0;height:400px\">本文</body></html>"));
    // The same text in each generic family and in each Japanese family by name, side by side.
    const QString text = QStringLiteral("Quorvel iiii WWWW 0123 漢字とかなとカナ");
    QString spans;
    const QStringList families{QString(), QStringLiteral("sans-serif"), QStringLiteral("serif"),
                               QStringLiteral("monospace"), QStringLiteral("'Noto Sans CJK JP'"),
                               QStringLiteral("'Noto Serif CJK JP'"), QStringLiteral("'Noto Sans Mono CJK JP'")};
    for (int i = 0; i < families.size(); ++i)
        spans += QStringLiteral("<div><span id=\"f%1\" style=\"font-family:%2\">%3</span></div>").arg(i).arg(families[i], text);
    m_server.setHtml("/fonts", QStringLiteral("<html><head><style>span{font-size:20px;white-space:nowrap}</style>"
                                              "</head><body>%1</body></html>")
                                   .arg(spans));
}

void tst_japaneseengine::init()
{
    m_view = new EngineWebView;
    m_view->resize(640, 480);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->Navigate(m_server.url("/page"));
    QVERIFY(WaitForPage(m_view, m_server.url("/page")));
}

void tst_japaneseengine::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void tst_japaneseengine::serversAreAskedForJapaneseFirst()
{
    const QByteArray language = m_server.requests().constLast().header("Accept-Language");
    QVERIFY2(language == "ja" || language.startsWith("ja,") || language.startsWith("ja;"), language.constData());
    QCOMPARE(RunScript(m_view, QStringLiteral("navigator.language")).toString(), QStringLiteral("ja"));
}

void tst_japaneseengine::unreachableAddressGivesAJapaneseErrorPage()
{
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
    m_view->Navigate(address);
    QVERIFY(WaitFor([&] { return !m_view->Busy() && m_view->LocationURL() == address; }));
    QString text;
    QVERIFY(WaitFor([&] {
        text = RunScript(m_view, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
        return !text.trimmed().isEmpty();
    }));
    QVERIFY2(text.contains(QStringLiteral("アクセスできません")), qPrintable(text));
}

void tst_japaneseengine::everyPageActionHasAJapaneseText()
{
    for (int i = QWebEnginePage::Back; i < QWebEnginePage::WebActionCount; ++i) {
        const QAction *action = page()->action(static_cast<QWebEnginePage::WebAction>(i));
        if (action)
            QVERIFY2(isJapanese(action->text()), qPrintable(QStringLiteral("%1: %2").arg(i).arg(action->text())));
    }
}

void tst_japaneseengine::contextMenuIsJapanese()
{
    QWidget *target = PageWidget(m_view);
    QVERIFY(target);
    const QPoint pos(100, 100);
    QMenu *menu = nullptr;
    // Clicked again every half second until the menu shows: a page takes no input before it has
    // been painted once.
    QElapsedTimer sinceClick;
    QVERIFY(WaitFor([&] {
        if ((menu = visibleMenu()))
            return true;
        if (!sinceClick.isValid() || sinceClick.elapsed() > 500) {
            QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, pos);
            sinceClick.start();
        }
        return false;
    }));
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    menu->close();
    QVERIFY(!texts.isEmpty());
    for (const QString &text : texts)
        QVERIFY2(isJapanese(text), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("戻る")), qPrintable(texts.join(u'|')));
}

void tst_japaneseengine::scriptBoxes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("titleStart");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QVariant>("result");
    const QStringList ok{QStringLiteral("OK")};
    const QStringList okCancel{QStringLiteral("OK"), QStringLiteral("キャンセル")};
    QTest::newRow("alert") << "alert('<b>お知らせ</b>'); 'done'" << "Web ページからのメッセージ - " << ok
                           << QVariant(QStringLiteral("done"));
    QTest::newRow("confirm") << "confirm('<b>よろしいですか</b>')" << "Web ページからのメッセージ - " << okCancel
                             << QVariant(true);
    QTest::newRow("prompt") << "prompt('<b>お名前</b>', '山田')" << "Web ページからの入力 - " << okCancel
                            << QVariant(QStringLiteral("山田"));
}

void tst_japaneseengine::scriptBoxes()
{
    QFETCH(QString, script);
    QFETCH(QString, titleStart);
    QFETCH(QStringList, buttons);
    QFETCH(QVariant, result);

    QString title;
    QStringList shown;
    QString message;
    QWidget *modal = nullptr;
    // The page waits in the box's own event loop: it is read and answered from inside it.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = m_view->findChild<JavaScriptDialog *>();
        if (!box || !box->isVisible())
            return;
        answer.stop();
        title = box->Title();
        shown = buttonTexts(box);
        message = box->txtMessage->toPlainText();
        modal = QApplication::activeModalWidget();
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
            if (button->text() == QLatin1String("OK"))
                QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
        }
    });
    answer.start(10);
    QCOMPARE(RunScript(m_view, script), result);
    QVERIFY2(title.startsWith(titleStart), qPrintable(title));
    QVERIFY2(title.endsWith(QStringLiteral("127.0.0.1:%1").arg(m_server.port())), qPrintable(title));
    QCOMPARE(shown, buttons);
    // The page's text is shown as typed, tags and all, not rendered as markup.
    QVERIFY2(message.startsWith(QStringLiteral("<b>")) && message.endsWith(QStringLiteral("</b>")), qPrintable(message));
    // Modal to its own window only, never to the whole program.
    QCOMPARE(modal, nullptr);
}

void tst_japaneseengine::pagesWithoutFontsAreSetInJapanese_data()
{
    // The span of the family the page asks for and the one of the Japanese family it must get.
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected");
    QTest::newRow("no family: Gothic") << 0 << 4;
    QTest::newRow("sans-serif: Gothic") << 1 << 4;
    QTest::newRow("serif: Mincho") << 2 << 5;
    QTest::newRow("monospace: Japanese monospace") << 3 << 6;
}

void tst_japaneseengine::pagesWithoutFontsAreSetInJapanese()
{
    QFETCH(int, asked);
    QFETCH(int, expected);
    m_view->Navigate(m_server.url("/fonts"));
    QVERIFY(WaitForPage(m_view, m_server.url("/fonts")));
    const auto width = [this](int span) {
        return RunScript(m_view, QStringLiteral("document.getElementById('f%1').getBoundingClientRect().width").arg(span))
            .toDouble();
    };
    // The three Japanese families set the text in three different widths, so the same width
    // means the same family.
    const double gothic = width(4);
    const double mincho = width(5);
    const double fixed = width(6);
    QVERIFY(gothic > 0 && mincho > 0 && fixed > 0);
    QVERIFY(gothic != mincho && gothic != fixed && mincho != fixed);
    QCOMPARE(width(asked), width(expected));
}

QUORVEL_TEST_MAIN(tst_japaneseengine)
#include "tst_japaneseengine.moc"

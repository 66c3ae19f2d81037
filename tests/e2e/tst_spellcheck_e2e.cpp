// Spell check in text fields: English words marked with the built dictionary, the engine's corrections in
// the context menu that replace the word, Japanese text left alone, and the user's setting.

#include "browser/engine/enginewebview.h"
#include "browser/engine/engineprofile.h"
#include "browser/internetsettings.h"
#include "e2ehelpers.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace E2e;

namespace {

// The first menu found visible among the application's top-level windows, or null when none is
// open. A context menu is a window of its own, so it is looked for here and not among the view's
// children.
QMenu *visibleMenu()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// A separator has no text and so appears as an empty string, which is how
// correctionReplacesTheWord finds the end of the corrections.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// Passes only once the engine has checked the field and marked the word under the click; a missing
// request fails.
bool isHelo(const QWebEngineContextMenuRequest *request)
{
    return request && request->misspelledWord() == QLatin1String("Helo");
}

bool anyRequest(const QWebEngineContextMenuRequest *request)
{
    return request != nullptr;
}

QString dictionary()
{
    return qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH") + QStringLiteral("/en-US.bdic");
}

} // namespace

// Each test works on a fresh view of the two-field page, and cleanup() puts the spell check
// setting back on, so the tests do not depend on their order.
class tst_spellcheck_e2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bothProfilesCheckEnglishOnly();
    void correctionReplacesTheWord();
    void japaneseTextIsNotMarked();
    void settingOffOffersNoCorrections();

private:
    // Right-clicks the first word of a line of the field until a menu shows whose request
    // passes wanted (the engine checks the field after it takes focus).
    QMenu *menuAt(const QString &field, int line, const std::function<bool(const QWebEngineContextMenuRequest *)> &wanted);

    TestHttpServer m_server;
    EngineWebView *m_view = nullptr;
};

void tst_spellcheck_e2e::initTestCase()
{
    // A skip in initTestCase() skips every test of the class.
    if (!QFile::exists(dictionary()))
        QSKIP("no spelling dictionary was built (qwebengine_convert_dict missing)");
    // The click positions in menuAt() rest on this style: no padding or border, lines of 30 pixels
    // and a field of 400 by 60.
    const QString fields = QStringLiteral(
        "<html><body style=\"margin:0\">"
        "<style>textarea{display:block;margin:10px;box-sizing:border-box;padding:0;border:0;"
        "font:20px/30px monospace;width:400px;height:60px;resize:none}</style>"
        "<textarea id=\"en\">Helo wrold</textarea>"
        "<textarea id=\"ja\">Helo\n日本語の文章です</textarea></body></html>");
    m_server.setHtml("/fields", fields);
    // The same fields at a second address, so that settingOffOffersNoCorrections can load a new
    // document.
    m_server.setHtml("/again", fields);
}

void tst_spellcheck_e2e::init()
{
    m_view = new EngineWebView;
    m_view->resize(640, 480);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->Navigate(m_server.url("/fields"));
    QVERIFY(WaitForPage(m_view, m_server.url("/fields")));
    QVERIFY(WaitUntilPainted(m_view));
}

void tst_spellcheck_e2e::cleanup()
{
    // Some tests end with their menu still open, and a failed check can leave one behind too.
    if (QMenu *menu = visibleMenu())
        menu->close();
    delete m_view;
    m_view = nullptr;
    // Restored here and not at the end of the tests that turn it off, because a failed check
    // returns from the test at once.
    InternetSettings::SetSpellCheck(true);
    ApplySpellCheck();
}

// Returns null when the field cannot take focus or no fitting menu shows before WaitFor gives up,
// so callers check the result before using it.
QMenu *tst_spellcheck_e2e::menuAt(const QString &field, int line,
                                  const std::function<bool(const QWebEngineContextMenuRequest *)> &wanted)
{
    if (!FocusElement(m_view, QLatin1Char('#') + field))
        return nullptr;
    const QPoint center = ElementCenter(m_view, QLatin1Char('#') + field);
    // Into the line's first word: the field is 400 by 60 pixels, two lines of 30.
    const QPoint pos(center.x() - 200 + 20, center.y() - 15 + 30 * line);
    QWebEngineView *web = QWebEngineView::forPage(m_view->enginePage());
    QMenu *found = nullptr;
    // Clicked again every half second: a click on its way would open a menu of its own later.
    QElapsedTimer sinceClick;
    WaitFor([&] {
        const QWebEngineContextMenuRequest *request = web->lastContextMenuRequest();
        if (QMenu *menu = visibleMenu()) {
            // The position check turns away a request left from a click elsewhere, such as one on
            // the other line, 30 pixels off. Less than 3 pixels of difference is allowed.
            if (request && (request->position() - pos).manhattanLength() < 3 && wanted(request)) {
                found = menu;
                return true;
            }
            // A menu that came too early, before the word was marked, is closed so that a later
            // click can open a new one.
            menu->close();
        }
        // The timer is not valid on the first pass, so the first click goes out at once.
        if (!sinceClick.isValid() || sinceClick.elapsed() > 500) {
            QTest::mouseClick(PageWidget(m_view), Qt::RightButton, Qt::NoModifier, pos);
            sinceClick.start();
        }
        return false;
    });
    return found;
}

void tst_spellcheck_e2e::bothProfilesCheckEnglishOnly()
{
    QWebEngineProfile *privateProfile = AcquirePrivateProfile();
    for (const QWebEngineProfile *profile : {SharedEngineProfile(), privateProfile}) {
        QVERIFY(profile->isSpellCheckEnabled());
        QCOMPARE(profile->spellCheckLanguages(), QStringList{QStringLiteral("en-US")});
    }
    // Both profiles exist by now, so this passes only if ApplySpellCheck() changes profiles
    // already in use.
    InternetSettings::SetSpellCheck(false);
    ApplySpellCheck();
    QVERIFY(!SharedEngineProfile()->isSpellCheckEnabled());
    QVERIFY(!privateProfile->isSpellCheckEnabled());
    ReleasePrivateProfile();
}

void tst_spellcheck_e2e::correctionReplacesTheWord()
{
    QMenu *menu = menuAt(QStringLiteral("en"), 0, isHelo);
    QVERIFY(menu);
    const QStringList texts = menuTexts(menu);
    // The engine's corrections come first, apart from the other entries.
    QVERIFY2(texts.size() > 2 && texts.contains(QStringLiteral("Help")) && texts.indexOf(QString()) > 0,
             qPrintable(texts.join(u'|')));
    // "Help" need only be among the entries, so the expected text is built from whichever
    // correction comes first. "wrold" must stay as it was.
    const QString correction = texts.first();
    menu->actions().first()->trigger();
    menu->close();
    QVERIFY(WaitFor([&] {
        return RunScript(m_view, QStringLiteral("document.getElementById('en').value")).toString()
               == correction + QLatin1String(" wrold");
    }));
}

void tst_spellcheck_e2e::japaneseTextIsNotMarked()
{
    // The English word above it marked first: the field has been checked.
    QVERIFY(menuAt(QStringLiteral("ja"), 0, isHelo));
    // Closed so that the next call does not meet this menu while looking for its own.
    visibleMenu()->close();
    // Any request is accepted here, since a marked word must show up as a failure below and not as
    // a menu that never came.
    QMenu *menu = menuAt(QStringLiteral("ja"), 1, anyRequest);
    QVERIFY(menu);
    const QWebEngineContextMenuRequest *request = QWebEngineView::forPage(m_view->enginePage())->lastContextMenuRequest();
    QVERIFY2(request->misspelledWord().isEmpty(), qPrintable(request->misspelledWord()));
    QVERIFY2(request->spellCheckerSuggestions().isEmpty(), qPrintable(request->spellCheckerSuggestions().join(u'|')));
}

void tst_spellcheck_e2e::settingOffOffersNoCorrections()
{
    InternetSettings::SetSpellCheck(false);
    ApplySpellCheck();
    // A document made after the change.
    m_view->Navigate(m_server.url("/again"));
    QVERIFY(WaitForPage(m_view, m_server.url("/again")));
    QVERIFY(WaitUntilPainted(m_view));
    // The same word and place that give corrections in correctionReplacesTheWord.
    QMenu *menu = menuAt(QStringLiteral("en"), 0, anyRequest);
    QVERIFY(menu);
    QVERIFY(QWebEngineView::forPage(m_view->enginePage())->lastContextMenuRequest()->misspelledWord().isEmpty());
    QVERIFY2(!menuTexts(menu).contains(QStringLiteral("Help")), qPrintable(menuTexts(menu).join(u'|')));
}

QUORVEL_TEST_MAIN(tst_spellcheck_e2e)
#include "tst_spellcheck_e2e.moc"

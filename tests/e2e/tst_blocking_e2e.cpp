// Content blocking with the real engine: ad and tracker requests of a page never reach the
// server while its own ones load, element hiding, the status count, a site turned off, blocking
// turned off and on, the shipped lists from the first start, a damaged cache, a list update, a
// private window.

#include "browser/blocking/blockingoptionspage.h"
#include "browser/blocking/blockingpanel.h"
#include "browser/blocking/blockingsettings.h"
#include "browser/blocking/contentblocker.h"
#include "browser/blocking/filtercache.h"
#include "browser/window/frmbrowser.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "frame/launcher.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>

#include <memory>

using namespace E2e;

namespace {

// Every host of the pages below is this machine; the server tells them apart by path.
const char kEngineFlags[] = "\"--host-resolver-rules=MAP *.test 127.0.0.1, MAP *.doubleclick.net 127.0.0.1\"";

// Own filters in the usual ad-block syntax. Lines with || block requests to a host, some only for
// the type after the $: images, frames or pop-ups. Lines with ## hide elements on all sites, or on
// the site named before the signs, and #@# lifts such a rule for one site. The tests rely on
// single lines, for example .promo hidden in general but kept on news.test.
const char kOwnFilters[] = "||ads.test^\n||tracker.test^$image\n||adframe.test^$subdocument\n##.ad-box\n"
                          "news.test##.side-ad\n##.promo\nnews.test#@#.promo\n##[data-ad-slot]\n##.ad-frame > p\n"
                          "||popads.test^$popup\n##a[href^=\"http://ads.test/go/\"]\n##[href^=\"http://track\"] > img\n";

// %1 is the test server's port. Four requests go to hosts that kOwnFilters blocks, two go to the
// page's own host, and the classes of the elements match hiding rules, except for the story.
const char kNewsPage[] =
    "<!doctype html><html><head><title>news</title>\n"
    "<script src='http://ads.test:%1/ad.js'></script>\n"
    "<script src='/app.js'></script></head><body>\n"
    "<div class='ad-box' id='ad'>ad</div><div class='story' id='story'>story</div>\n"
    "<div class='side-ad' id='side'>side</div><div class='promo' id='promo'>promo</div>\n"
    "<img src='/photo.png'><img src='http://ads.test:%1/banner.png'>\n"
    "<img src='http://tracker.test:%1/pixel.gif' width='1' height='1'>\n"
    "<iframe src='http://adframe.test:%1/frame.html'></iframe>\n"
    "</body></html>";

// The four requests of kNewsPage that the own filters stop. Adding one to the page means changing
// this list and the expected count of 4 in the panel.
const QByteArray blockedPaths[] = {"/ad.js", "/banner.png", "/pixel.gif", "/frame.html"};

// The computed display of the element of the window's page with that id.
QString displayOf(frmBrowser *window, const char *id)
{
    // The id goes into the script unescaped, so it must not hold a quote.
    return RunScript(window->brwWebBrowser,
                     QStringLiteral("getComputedStyle(document.getElementById('%1')).display").arg(QLatin1String(id)))
        .toString();
}

} // namespace

// Each test gets its own engine frame and server, while the blocker is one instance for the whole
// process. Usually a test calls UseFilters, opens a page and then reads two things: the server's
// request counts, which show what was blocked, and the computed display of elements, which shows
// what was hidden.
class tst_blocking_e2e : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shippedListsBlockFromTheFirstStart();
    void blocksAdsAndTrackersButNotThePage();
    void hidesElements();
    void hidesElementsAddedLater();
    void hidesElementsAddedWhereTextChanges();
    void hidesByAnyClassOfAnElement_data();
    void hidesByAnyClassOfAnElement();
    void hidesLinksByTheirAddress();
    void siteTurnedOffLoadsEverything();
    void turnedOffHoldsNoFiltersAndBlocksNothing();
    void damagedCacheIsMadeAgain();
    void listUpdateFromItsAddress();
    void privateWindowBlocksToo();
    void popupFiltersRefuseTheWindow();

private:
    // Own filters only (or the shipped lists too), in use once this returns.
    bool UseFilters(const QStringList &lists);
    // The address is on news.test, the site that the site-specific rules of kOwnFilters name.
    QString NewsPage();

    std::unique_ptr<EngineFrame> m_frame;
    std::unique_ptr<TestHttpServer> m_server;
};

// A new server for each test means that request counts start at zero. Its port is put into the
// page, because the ad hosts differ from the page's host by name alone and share that port.
void tst_blocking_e2e::init()
{
    m_frame = std::make_unique<EngineFrame>();
    m_server = std::make_unique<TestHttpServer>();
    m_server->setHtml("/news.html", QString::fromUtf8(kNewsPage).arg(m_server->port()));
    TestHttpServer::Response script;
    script.contentType = "text/javascript";
    // Both scripts add one to the same counter, so window.loaded is 1 when only the page's own
    // script ran and 2 when the ad's ran as well.
    script.body = "window.loaded = (window.loaded || 0) + 1;";
    m_server->setRoute("/app.js", script);
    m_server->setRoute("/ad.js", script);
    TestHttpServer::Response image;
    // One picture answers for the three image paths, whatever their endings say.
    image.contentType = "image/gif";
    image.body = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    m_server->setRoute("/photo.png", image);
    m_server->setRoute("/banner.png", image);
    m_server->setRoute("/pixel.gif", image);
    m_server->setHtml("/frame.html", QStringLiteral("<p>frame</p>"));
}

void tst_blocking_e2e::cleanup()
{
    // The blocker outlives the frame, so a test that turned it off and failed halfway would
    // otherwise leave it off for the next one.
    ContentBlocker::instance()->SetEnabled(true);
    // The pages go before the server they load from.
    m_frame.reset();
    m_server.reset();
}

QString tst_blocking_e2e::NewsPage()
{
    return QStringLiteral("http://news.test:%1/news.html").arg(m_server->port());
}

// Stores the lists and the own filters first, since Reload() works from the settings, and then
// waits for the blocker to announce the new filters. False means that the announcement did not
// come in time, so callers wrap the call in QVERIFY.
bool tst_blocking_e2e::UseFilters(const QStringList &lists)
{
    ContentBlocker *blocker = ContentBlocker::instance();
    BlockingSettings::SetListAddresses(lists);
    BlockingSettings::SetOwnFilters(QString::fromUtf8(kOwnFilters));
    // The spy is in place before Reload(), so that the signal cannot be missed.
    QSignalSpy changed(blocker, &ContentBlocker::FiltersChanged);
    blocker->Reload();
    return WaitFor([&] { return !changed.isEmpty(); });
}

void tst_blocking_e2e::shippedListsBlockFromTheFirstStart()
{
    if (BlockingSettings::ListPath(BlockingSettings::ListAddresses().value(0)).isEmpty())
        QSKIP("EasyList is not installed (webext-ublock-origin-chromium)");
    // The blocker starts with the first profile and is ready without any fetch.
    ContentBlocker *blocker = ContentBlocker::instance();
    // UseFilters is not called here: the blocker must get ready by itself with the settings of a
    // first start.
    QVERIFY(WaitFor([&] { return blocker->Ready(); }));
    // More than 10,000 rules shows that the list was really read; an empty or cut-off one would
    // fail here and not further down.
    QVERIFY(blocker->Lists().size() == 2 && blocker->Lists().at(0).rules > 10000);
    // The ad script's host is sent to this machine by the engine flags. The page's own script
    // comes after it, so the parser has reached both by the time /app.js has run.
    m_server->setHtml("/portal.html", QStringLiteral("<!doctype html><title>portal</title>"
                                                     "<script src=\"http://securepubads.g.doubleclick.net:%1/tag/js/gpt.js\"></script>"
                                                     "<script src=\"/app.js\"></script>"
                                                     "<div id=\"ad-top\">a</div><div class=\"x ad-slot\">b</div>"
                                                     "<div id=\"story\">c</div>")
                                          .arg(m_server->port()));
    // Gives the ad script an answer, so that the page would load normally even if the request got
    // through.
    m_server->setRoute("/tag/js/gpt.js", TestHttpServer::Response());
    frmBrowser *window = m_frame->OpenLoaded(QStringLiteral("http://portal.test:%1/portal.html").arg(m_server->port()));
    QCOMPARE(m_server->requestCount("/app.js"), 1);
    QCOMPARE(m_server->requestCount("/tag/js/gpt.js"), 0);
    // EasyList's rules for every page, looked up by the names the page's elements carry.
    QCOMPARE(RunScript(window->brwWebBrowser,
                       QStringLiteral("[document.getElementById('ad-top'), document.querySelector('.ad-slot'), "
                                      "document.getElementById('story')].map(e => getComputedStyle(e).display).join()"))
                 .toString(),
             QStringLiteral("none,none,block"));
}

void tst_blocking_e2e::blocksAdsAndTrackersButNotThePage()
{
    QVERIFY(UseFilters({}));
    frmBrowser *window = m_frame->OpenLoaded(NewsPage());
    QCOMPARE(m_server->requestCount("/news.html"), 1);
    QCOMPARE(m_server->requestCount("/app.js"), 1);
    QCOMPARE(m_server->requestCount("/photo.png"), 1);
    for (const QByteArray &path : blockedPaths)
        QVERIFY2(m_server->requestCount(path) == 0, path);
    // Only the page's own script ran; the ad's would have made it 2.
    QCOMPARE(RunScript(window->brwWebBrowser, QStringLiteral("window.loaded")).toInt(), 1);
    // The count itself on failure: one missed or one counted twice.
    WaitFor([&] { return window->picBlocking->BlockedCount() >= 4; });
    QCOMPARE(window->picBlocking->BlockedCount(), 4);
    // The panel shows the same number to the user, behind its label.
    QCOMPARE(window->picBlocking->text(), QStringLiteral("広告ブロック 4"));
    // The blocked hosts' pages themselves load when asked for.
    m_frame->OpenLoaded(QStringLiteral("http://ads.test:%1/frame.html").arg(m_server->port()));
    // The frame on the news page was stopped, so this single request is the one made by opening
    // the address directly. Rules that block a host's content do not refuse a page the user asks
    // for.
    QCOMPARE(m_server->requestCount("/frame.html"), 1);
}

void tst_blocking_e2e::hidesElements()
{
    QVERIFY(UseFilters({}));
    frmBrowser *window = m_frame->OpenLoaded(NewsPage());
    const auto display = [window](const char *id) { return displayOf(window, id); };
    // The first of these is hidden by a rule for all sites, the second by the one for news.test;
    // the story matches neither.
    QCOMPARE(display("ad"), QStringLiteral("none"));
    QCOMPARE(display("side"), QStringLiteral("none"));
    QCOMPARE(display("story"), QStringLiteral("block"));
    // The site unhides a rule for every page; on another site it hides.
    QCOMPARE(display("promo"), QStringLiteral("block"));
    // The same two classes on another site, where the results turn round: .promo has no exception
    // there, and .side-ad has no rule.
    m_server->setHtml("/other.html", QStringLiteral("<!doctype html><title>o</title><div class='promo' id='promo'>p</div>"
                                                    "<div class='side-ad' id='side'>s</div>"));
    // The same window is used again, so what was hidden for the earlier site must not carry over
    // to this one.
    window->brwWebBrowser->Navigate(QStringLiteral("http://other.test:%1/other.html").arg(m_server->port()));
    QVERIFY(WaitForPage(window->brwWebBrowser, QStringLiteral("http://other.test:%1/other.html").arg(m_server->port())));
    QCOMPARE(display("promo"), QStringLiteral("none"));
    QCOMPARE(display("side"), QStringLiteral("block"));
    // Nothing is hidden where blocking is off.
    ContentBlocker::instance()->SetSiteDisabled(QStringLiteral("other.test"), true);
    window->brwWebBrowser->Refresh();
    // Both halves are needed: right after Refresh() the window may not be busy yet, and the second
    // request alone does not say that the page is complete.
    QVERIFY(WaitFor([&] { return m_server->requestCount("/other.html") == 2 && !window->brwWebBrowser->Busy(); }));
    QCOMPARE(display("promo"), QStringLiteral("block"));
    // The setting belongs to the shared blocker and would otherwise stay after this test.
    ContentBlocker::instance()->SetSiteDisabled(QStringLiteral("other.test"), false);
}

void tst_blocking_e2e::hidesElementsAddedLater()
{
    QVERIFY(UseFilters({}));
    // The attribute element has no class at all. The two paragraphs differ only in their parent:
    // .ad-frame > p fits the first, while the second sits in a div without that class.
    m_server->setHtml("/late.html", QStringLiteral("<!doctype html><title>l</title><div id='plain'>p</div>"
                                                   "<div id='attr' data-ad-slot='1'>a</div>"
                                                   "<div class='ad-frame'><p id='inner'>i</p></div>"
                                                   "<div id='kept'><p id='other'>o</p></div>"));
    frmBrowser *window = m_frame->OpenLoaded(QStringLiteral("http://late.test:%1/late.html").arg(m_server->port()));
    const auto display = [window](const char *id) { return displayOf(window, id); };
    // A rule of attributes alone, and one for what is inside an element of a class.
    QCOMPARE(display("attr"), QStringLiteral("none"));
    QCOMPARE(display("inner"), QStringLiteral("none"));
    // The same kind of paragraph without an .ad-frame around it stays visible.
    QCOMPARE(display("other"), QStringLiteral("block"));
    // An element the page adds later, and a class the page gives an element later.
    RunScript(window->brwWebBrowser, QStringLiteral("var d=document.createElement('div');d.id='added';"
                                                    "d.className='ad-box';document.body.appendChild(d);"
                                                    "document.getElementById('plain').className='promo';"));
    // The hiding follows the change of the page and need not be there when the script returns, so
    // the display is asked for until it is right.
    QVERIFY(WaitFor([&] { return display("added") == QLatin1String("none"); }));
    QVERIFY(WaitFor([&] { return display("plain") == QLatin1String("none"); }));
    QCOMPARE(display("kept"), QStringLiteral("block"));
}

// Changes of text alone are passed over: an element that comes with them, or moves from such
// a place to another in the same task, is still seen.
void tst_blocking_e2e::hidesElementsAddedWhereTextChanges()
{
    QVERIFY(UseFilters({}));
    m_server->setHtml("/text.html", QStringLiteral("<!doctype html><title>t</title><div id='clock'>0</div>"
                                                   "<div id='from'>f</div><div id='to'><p>t</p></div>"));
    frmBrowser *window = m_frame->OpenLoaded(QStringLiteral("http://text.test:%1/text.html").arg(m_server->port()));
    const auto display = [window](const char *id) { return displayOf(window, id); };
    // Everything happens in one script, so the changes arrive together. The first element is
    // appended between two changes of its parent's text. The second goes into one div and on to
    // another before the first div's text is replaced; that order matters, because the replacement
    // would otherwise remove it from the page.
    RunScript(window->brwWebBrowser, QStringLiteral("var c=document.getElementById('clock');c.textContent='1';"
                                                    "var a=document.createElement('span');a.id='ticked';a.className='ad-box';"
                                                    "c.appendChild(a);c.firstChild.data='2';"
                                                    "var m=document.createElement('div');m.id='moved';m.className='ad-box';"
                                                    "document.getElementById('from').appendChild(m);"
                                                    "document.getElementById('to').appendChild(m);"
                                                    "document.getElementById('from').textContent='g';"));
    QVERIFY(WaitFor([&] { return display("ticked") == QLatin1String("none"); }));
    QVERIFY(WaitFor([&] { return display("moved") == QLatin1String("none"); }));
    // The place whose text changed is not itself hidden.
    QCOMPARE(display("clock"), QStringLiteral("block"));
}

// A class counts as a whole word wherever it stands in the attribute and whichever white space
// parts it from the others. "ad-boxes" merely begins with the name, so it must stay visible.
void tst_blocking_e2e::hidesByAnyClassOfAnElement_data()
{
    QTest::addColumn<QString>("classes");
    QTest::addColumn<QString>("display");
    QTest::newRow("second of two") << QStringLiteral("story ad-box") << QStringLiteral("none");
    QTest::newRow("after a tab") << QStringLiteral("story\tad-box") << QStringLiteral("none");
    QTest::newRow("between line ends") << QStringLiteral("\n ad-box\f\r") << QStringLiteral("none");
    QTest::newRow("longer name") << QStringLiteral("story ad-boxes") << QStringLiteral("block");
    QTest::newRow("no class") << QString() << QStringLiteral("block");
}

// As the parser puts the element in, and as a script gives another one the same class.
void tst_blocking_e2e::hidesByAnyClassOfAnElement()
{
    QFETCH(QString, classes);
    QFETCH(QString, display);
    QVERIFY(UseFilters({}));
    // The white space is written as character references because the HTML parser would turn a
    // plain carriage return into a line feed. This comes after the escaping, which would otherwise
    // spoil the ampersands of the references.
    QString attribute = classes.toHtmlEscaped();
    attribute.replace(u'\t', QLatin1String("&#9;")).replace(u'\n', QLatin1String("&#10;"));
    attribute.replace(u'\f', QLatin1String("&#12;")).replace(u'\r', QLatin1String("&#13;"));
    m_server->setHtml("/classes.html", QStringLiteral("<!doctype html><title>c</title><div id='parsed' class='%1'>p</div>"
                                                      "<div id='later'>l</div>").arg(attribute));
    frmBrowser *window = m_frame->OpenLoaded(QStringLiteral("http://classes.test:%1/classes.html").arg(m_server->port()));
    // Asked once, without waiting: an element that came with the page must have its final display
    // when the load has ended.
    QCOMPARE(displayOf(window, "parsed"), display);
    RunScript(window->brwWebBrowser, QStringLiteral("document.getElementById('later').className="
                                                    "document.getElementById('parsed').className;"));
    QVERIFY(WaitFor([&] { return displayOf(window, "later") == display; }));
}

void tst_blocking_e2e::hidesLinksByTheirAddress()
{
    QVERIFY(UseFilters({}));
    m_server->setHtml("/links.html", QStringLiteral("<!doctype html><title>l</title>"
                                                    "<a id='ad' href='http://ads.test/go/1'>a</a>"
                                                    "<a id='own' href='http://ads.test/own/1'>o</a>"
                                                    "<a id='upper' href='http://ADS.test/go/1'>u</a>"
                                                    "<a href='http://tracker.test/x'><img id='img'></a>"
                                                    "<a id='later' href='/own'>l</a>"));
    frmBrowser *window = m_frame->OpenLoaded(QStringLiteral("http://links.test:%1/links.html").arg(m_server->port()));
    const auto display = [window](const char *id) { return displayOf(window, id); };
    // As the rules themselves match: the start of the href as written, with its case.
    QCOMPARE(display("ad"), QStringLiteral("none"));
    // Inline is a link's normal display, so this one was left alone.
    QCOMPARE(display("own"), QStringLiteral("inline"));
    QCOMPARE(display("upper"), QStringLiteral("inline"));
    // A prefix that ends inside its host.
    QCOMPARE(display("img"), QStringLiteral("none"));
    // A link the page points elsewhere later, and one it adds.
    RunScript(window->brwWebBrowser, QStringLiteral("document.getElementById('later').href='http://ads.test/go/2';"
                                                    "var a=document.createElement('a');a.href='http://tracker.test/y';"
                                                    "a.innerHTML=\"<img id='img2'>\";document.body.appendChild(a);"));
    // This link pointed to the page's own site when it was parsed, so the new href has to be
    // noticed by itself.
    QVERIFY(WaitFor([&] { return display("later") == QLatin1String("none"); }));
    // Here the picture is hidden because of its parent's address, with no class or id rule to go
    // by.
    QVERIFY(WaitFor([&] { return display("img2") == QLatin1String("none"); }));
}

void tst_blocking_e2e::siteTurnedOffLoadsEverything()
{
    QVERIFY(UseFilters({}));
    frmBrowser *window = m_frame->OpenLoaded(NewsPage());
    QCOMPARE(m_server->requestCount("/ad.js"), 0);
    // The menu entry works as a switch for the site of the shown page and makes the page load
    // again.
    window->picBlocking->mnuSiteOff->trigger();
    // The page loads again, this time with its ads.
    QVERIFY(WaitFor([&] { return m_server->requestCount("/news.html") == 2 && !window->brwWebBrowser->Busy(); }));
    for (const QByteArray &path : blockedPaths)
        QVERIFY2(m_server->requestCount(path) == 1, path);
    QCOMPARE(window->picBlocking->text(), QStringLiteral("広告ブロック オフ"));
    // In a normal window the choice is stored, unlike in the private one tested further down.
    QVERIFY(BlockingSettings::DisabledSites().contains(QStringLiteral("news.test")));
    // And back on.
    window->picBlocking->mnuSiteOff->trigger();
    QVERIFY(WaitFor([&] { return m_server->requestCount("/news.html") == 3 && !window->brwWebBrowser->Busy(); }));
    // The counts add up over the loads, so staying at 1 means that the third load did not fetch
    // the ad script.
    QCOMPARE(m_server->requestCount("/ad.js"), 1);
    QVERIFY(BlockingSettings::DisabledSites().isEmpty());
}

// Goes through the options page instead of calling the blocker, which also tests that Apply()
// stores the setting and passes it on. The first half checks that nothing is kept or made while
// blocking is off, the second that turning it on brings everything back without a restart.
void tst_blocking_e2e::turnedOffHoldsNoFiltersAndBlocksNothing()
{
    QVERIFY(UseFilters({}));
    ContentBlocker *blocker = ContentBlocker::instance();
    BlockingOptionsPage options;
    QVERIFY(options.chkBlocking->isChecked());
    options.chkBlocking->setChecked(false);
    options.Apply();
    QVERIFY(!BlockingSettings::Enabled());
    QVERIFY(!blocker->Ready());
    QVERIFY(blocker->GenericHidingScript().isEmpty());
    // Off, the filters are neither read nor compiled.
    QVERIFY(QFile::remove(BlockingSettings::CachePath()));
    // With the cache file gone, a reload that compiled the filters in spite of the setting would
    // write it again, which is checked after the page has loaded.
    blocker->Reload();
    frmBrowser *window = m_frame->OpenLoaded(NewsPage());
    for (const QByteArray &path : blockedPaths)
        QVERIFY2(m_server->requestCount(path) == 1, path);
    const auto display = [window](const char *id) { return displayOf(window, id); };
    // Neither the page's rules nor those for every page.
    QCOMPARE(display("ad"), QStringLiteral("block"));
    QCOMPARE(display("side"), QStringLiteral("block"));
    QCOMPARE(window->picBlocking->text(), QStringLiteral("広告ブロック オフ"));
    QVERIFY(!blocker->Ready());
    // Checked this late so that neither the reload nor the page load can have brought the file
    // back unnoticed.
    QVERIFY(!QFile::exists(BlockingSettings::CachePath()));

    // On again: the filters are made, and block and hide once more.
    QSignalSpy changed(blocker, &ContentBlocker::FiltersChanged);
    // Reads the stored settings into the page again, so the unticked box below comes from what
    // Apply() saved.
    options.Reload();
    QVERIFY(!options.chkBlocking->isChecked());
    options.chkBlocking->setChecked(true);
    options.Apply();
    QVERIFY(WaitFor([&] { return !changed.isEmpty(); }));
    QVERIFY(blocker->Ready());
    window->brwWebBrowser->Refresh();
    QVERIFY(WaitFor([&] { return m_server->requestCount("/news.html") == 2 && !window->brwWebBrowser->Busy(); }));
    // Still one request each, all from the load while blocking was off; the refresh added none.
    for (const QByteArray &path : blockedPaths)
        QVERIFY2(m_server->requestCount(path) == 1, path);
    QCOMPARE(display("ad"), QStringLiteral("none"));
    QCOMPARE(display("side"), QStringLiteral("none"));
    // The cache may be written after the filters are already in use, so the file is waited for.
    QVERIFY(WaitFor([&] { return QFile::exists(BlockingSettings::CachePath()); }));
}

// Changes one byte of the compiled filters on disk and reloads. The blocker must notice the
// damage, compile the filters from their source and write a whole file again.
void tst_blocking_e2e::damagedCacheIsMadeAgain()
{
    QVERIFY(UseFilters({}));
    const QString path = BlockingSettings::CachePath();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray good = file.readAll();
    QByteArray bad = good;
    // The XOR turns all eight bits of the middle byte, so it differs whatever it was (0x41 becomes
    // 0xbe), while the file keeps its length and a check of the size would see nothing.
    bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0xff);
    file.resize(0);
    file.write(bad);
    file.close();
    ContentBlocker *blocker = ContentBlocker::instance();
    QSignalSpy changed(blocker, &ContentBlocker::FiltersChanged);
    blocker->Reload();
    QVERIFY(WaitFor([&] { return !changed.isEmpty(); }));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Equal byte for byte, so compiling the same filters has to give the same file each time; a
    // time stamp in it, for example, would break this test.
    QCOMPARE(file.readAll(), good);
    m_frame->OpenLoaded(NewsPage());
    // The filters made again also work, not only the file on disk.
    QCOMPARE(m_server->requestCount("/ad.js"), 0);
}

void tst_blocking_e2e::listUpdateFromItsAddress()
{
    QVERIFY(UseFilters({}));
    TestHttpServer::Response list;
    list.contentType = "text/plain";
    // Only the last line is a rule, which is why one rule is waited for below. The two lines with
    // an exclamation mark carry the title and the time after which the list is due again.
    list.body = "[Adblock Plus 2.0]\n! Title: Test list\n! Expires: 2 days\n||listed.test^\n";
    m_server->setRoute("/list.txt", list);
    m_server->setHtml("/listed.html", QStringLiteral("<!doctype html><title>l</title>"
                                                     "<script src=\"http://listed.test:%1/listed.js\"></script>")
                                          .arg(m_server->port()));
    m_server->setRoute("/listed.js", TestHttpServer::Response());
    const QString address = m_server->url(QStringLiteral("/list.txt"));
    ContentBlocker *blocker = ContentBlocker::instance();
    QSignalSpy changed(blocker, &ContentBlocker::FiltersChanged);
    // Adding a list is enough to have it fetched; no separate update is asked for.
    blocker->AddList(address);
    // The request count alone would be too early, because the server has then seen the request but
    // the rules may not be read yet.
    QVERIFY(WaitFor([&] {
        return m_server->requestCount("/list.txt") == 1 && !blocker->Lists().isEmpty()
               && blocker->Lists().constLast().rules == 1;
    }));
    const TestHttpServer::Request &fetch = m_server->requests().constLast().path == "/list.txt"
                                               ? m_server->requests().constLast()
                                               : m_server->requests().constFirst();
    // The fetch of a list carries neither cookies nor the address of a page.
    QVERIFY(fetch.header("Cookie").isEmpty());
    QVERIFY(fetch.header("Referer").isEmpty());
    QCOMPARE(blocker->Lists().constLast().title, QStringLiteral("Test list"));
    // The two days of the list's header, in hours: 2 * 24 = 48.
    QCOMPARE(BlockingSettings::ExpiresHours(address), 48);
    QVERIFY(BlockingSettings::LastUpdate(address).isValid());
    // The page is opened under a host name in place of the bare address; the resolver rule for
    // *.test brings it to the same server.
    m_frame->OpenLoaded(m_server->url(QStringLiteral("/listed.html")).replace(QStringLiteral("127.0.0.1"), QStringLiteral("page.test")));
    QCOMPARE(m_server->requestCount("/listed.js"), 0);

    // A failed fetch keeps the last good copy.
    TestHttpServer::Response broken;
    // From here on the server answers the list's address with an error, and the earlier copy has
    // to survive that.
    broken.status = 500;
    m_server->setRoute("/list.txt", broken);
    blocker->UpdateNow();
    QVERIFY(WaitFor([&] { return m_server->requestCount("/list.txt") == 2; }));
    QFile copy(BlockingSettings::DownloadedPath(address));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The stored copy is the body exactly as it was served, header lines included.
    QCOMPARE(copy.readAll(), list.body);
    blocker->RemoveList(address);
    // Removing a list takes its downloaded file along.
    QVERIFY(!QFile::exists(BlockingSettings::DownloadedPath(address)));
}

void tst_blocking_e2e::privateWindowBlocksToo()
{
    QVERIFY(UseFilters({}));
    // The second argument asks for a private window; the filters themselves are the same as for a
    // normal one.
    frmBrowser *window = OpenBrowserWindow(NewsPage(), true);
    QVERIFY(WaitForPage(window->brwWebBrowser, NewsPage()));
    QCOMPARE(m_server->requestCount("/app.js"), 1);
    for (const QByteArray &path : blockedPaths)
        QVERIFY2(m_server->requestCount(path) == 0, path);
    // Turned off from a private window: for this run only, nothing stored.
    window->picBlocking->mnuSiteOff->trigger();
    // Waiting for the ad script shows that the page was loaded again without filters.
    QVERIFY(WaitFor([&] { return m_server->requestCount("/ad.js") == 1; }));
    QVERIFY(BlockingSettings::DisabledSites().isEmpty());
    // The switch was not stored, but the shared blocker still remembers it for this run, so it is
    // undone here; the next test opens a page on the same site.
    ContentBlocker::instance()->SetSiteDisabled(QStringLiteral("news.test"), false);
}


void tst_blocking_e2e::popupFiltersRefuseTheWindow()
{
    QVERIFY(UseFilters({}));
    // Both open on a click, which the pop-up blocker lets through: only the filters tell them apart.
    m_server->setHtml("/opener.html",
                      QStringLiteral("<!doctype html><title>o</title><body style='margin:0'>"
                                     "<button id='ad' style='height:40px' onclick=\"window.open('http://popads.test:%1/pop.html')\">ad</button>"
                                     "<button id='own' style='height:40px' onclick=\"window.open('/frame.html')\">own</button>")
                          .arg(m_server->port()));
    m_server->setHtml("/pop.html", QStringLiteral("<p>pop</p>"));
    frmBrowser *window = m_frame->OpenLoaded(QStringLiteral("http://news.test:%1/opener.html").arg(m_server->port()));
    // Counts how often the page asks for a window, apart from whether it gets one.
    QSignalSpy asked(window->brwWebBrowser, &WebView::NewWindow2);
    QVERIFY(WaitUntilPainted(window->brwWebBrowser));
    Click(window->brwWebBrowser, ElementCenter(window->brwWebBrowser, QStringLiteral("#ad")));
    // The request for a window does arrive, once, and is refused after that: no second window
    // exists and the panel tells the user so.
    QVERIFY(WaitFor([&] { return asked.size() == 1; }));
    QCOMPARE(m_frame->Windows().size(), 1);
    QCOMPARE(window->Panel(1)->text(), QStringLiteral("ポップアップをブロックしました"));
    Click(window->brwWebBrowser, ElementCenter(window->brwWebBrowser, QStringLiteral("#own")));
    // The other button opens /frame.html on news.test itself, which no rule names; the same path
    // was blocked on adframe.test only because of its host.
    QVERIFY(WaitFor([&] { return m_frame->Windows().size() == 2 && m_server->requestCount("/frame.html") == 1; }));
    // Asked at the end, when the second window has loaded, so a late request of the refused one
    // would show.
    QCOMPARE(m_server->requestCount("/pop.html"), 0);
}

// The flags send *.test and *.doubleclick.net to this machine. A page that names some other host
// would have it looked up outside, so new hosts should fit one of the two patterns.
QUORVEL_TEST_MAIN_WITH_ENGINE_FLAGS(tst_blocking_e2e, kEngineFlags)
#include "tst_blocking_e2e.moc"

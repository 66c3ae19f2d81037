// The filter list parser and the compiled filters: each option, exceptions, page-wide
// exceptions, element hiding, and the cache file's round trip and damage.

#include "browser/blocking/filtercache.h"
#include "browser/blocking/filterengine.h"
#include "browser/blocking/filterlistparser.h"
#include "browser/blocking/filterrequest.h"
#include "testmain.h"

Q_DECLARE_METATYPE(std::shared_ptr<const FilterEngine>)

namespace {
// Runs one list through the parser and the compiler, so a row that holds several lines tests how
// its filters act on each other.
std::shared_ptr<const FilterEngine> compile(const QByteArray &list)
{
    return FilterEngine::Compile({ParseFilterList(list)});
}
} // namespace

// A test with a _data partner runs once for each row the partner adds, and fetches the row's
// values by column name. No test keeps state in the object, so none depends on another having run
// before it.
class tst_FilterEngine : public QObject {
    Q_OBJECT

private slots:
    void decides_data();
    void decides();
    void counts_data();
    void counts();
    void readsExpiry_data();
    void readsExpiry();
    void pageExceptions_data();
    void pageExceptions();
    void hidesElements_data();
    void hidesElements();
    void sharesTheGenericSheet();
    void hostileRegexStaysBounded();
    void cacheRoundTrip();
    void damagedCacheIsRefused_data();
    void damagedCacheIsRefused();
};

void tst_FilterEngine::decides_data()
{
    QTest::addColumn<QByteArray>("filters");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("pageHost");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<bool>("blocked");

    const quint32 script = RequestType::Script;
    const quint32 image = RequestType::Image;
    const quint32 doc = RequestType::Document;
    // The usual page is on a site of its own, so t.jp, ads.jp and the other hosts asked for are
    // third parties unless a row names another page.
    const QByteArray page = "news.example.jp";

    QTest::newRow("host anchor") << QByteArray("||ads.example.com^") << QByteArray("https://ads.example.com/x.js")
                                 << page << script << true;
    QTest::newRow("host anchor, subdomain") << QByteArray("||example.com^") << QByteArray("https://cdn.ads.example.com/")
                                            << page << script << true;
    // The anchor fits only at the start of the host or after a dot. In badexample.com the text
    // begins in the middle of a label.
    QTest::newRow("host anchor, not a label start")
        << QByteArray("||example.com^") << QByteArray("https://badexample.com/") << page << script << false;
    QTest::newRow("host anchor, in the path only")
        << QByteArray("||example.com^") << QByteArray("https://other.jp/example.com/") << page << script << false;
    // The separator also matches the end of the address, where no character is left. Without that,
    // a host with no slash after it would not be blocked.
    QTest::newRow("separator at the end of the address")
        << QByteArray("||tracker.jp^") << QByteArray("https://tracker.jp") << page << script << true;
    QTest::newRow("separator is not a letter")
        << QByteArray("/ads^") << QByteArray("https://a.jp/adsx") << page << script << false;
    // The first /ads is followed by x, which is no separator, so the search must go on to the
    // second one, followed by a question mark. Giving up after the first place would miss it.
    QTest::newRow("separator, a later place fits")
        << QByteArray("/ads^") << QByteArray("https://a.jp/adsx/ads?x") << page << script << true;
    QTest::newRow("substring") << QByteArray("/banner/") << QByteArray("https://a.jp/img/banner/1.png") << page
                               << image << true;
    QTest::newRow("wildcard") << QByteArray("/ad*.gif") << QByteArray("https://a.jp/adverts/top.gif") << page
                              << image << true;
    // Both pieces are in the address, but /ad comes after .gif, so they do not fit in order.
    QTest::newRow("wildcard, order kept")
        << QByteArray("/ad*.gif") << QByteArray("https://a.jp/x.gif/ad") << page << image << false;
    QTest::newRow("left anchor") << QByteArray("|https://ad.") << QByteArray("https://ad.jp/") << page << script
                                 << true;
    QTest::newRow("left anchor, not at the start")
        << QByteArray("|https://ad.") << QByteArray("http://x.jp/?https://ad.jp") << page << script << false;
    QTest::newRow("right anchor") << QByteArray(".swf|") << QByteArray("https://a.jp/x.swf") << page << script
                                  << true;
    QTest::newRow("right anchor, more follows")
        << QByteArray(".swf|") << QByteArray("https://a.jp/x.swf?1") << page << script << false;
    QTest::newRow("case ignored") << QByteArray("/AdServer/") << QByteArray("https://a.jp/adserver/x") << page
                                  << script << true;
    QTest::newRow("match-case, other case")
        << QByteArray("/AdServer/$match-case") << QByteArray("https://a.jp/adserver/x") << page << script << false;
    // Taken with the row above, this needs the address to keep its case until the check; a
    // lower-cased copy would answer both rows alike.
    QTest::newRow("match-case, same case")
        << QByteArray("/AdServer/$match-case") << QByteArray("https://a.jp/AdServer/x") << page << script << true;
    QTest::newRow("third-party, third") << QByteArray("||t.jp^$third-party") << QByteArray("https://t.jp/p")
                                        << page << image << true;
    QTest::newRow("third-party, first") << QByteArray("||t.jp^$third-party") << QByteArray("https://t.jp/p")
                                        << QByteArray("www.t.jp") << image << false;
    QTest::newRow("~third-party, first") << QByteArray("||t.jp^$~third-party") << QByteArray("https://t.jp/p")
                                         << QByteArray("www.t.jp") << image << true;
    QTest::newRow("~third-party, third") << QByteArray("||t.jp^$~third-party") << QByteArray("https://t.jp/p")
                                         << page << image << false;
    // co.jp is a public suffix, so the site is example.co.jp for both hosts. Taking just the last
    // two labels would give co.jp for each, and the next row, with two different sites, would then
    // come out as one.
    QTest::newRow("site under co.jp is one site")
        << QByteArray("||a.example.co.jp^$third-party") << QByteArray("https://a.example.co.jp/")
        << QByteArray("www.example.co.jp") << image << false;
    QTest::newRow("sites under co.jp differ")
        << QByteArray("||a.other.co.jp^$third-party") << QByteArray("https://a.other.co.jp/")
        << QByteArray("www.example.co.jp") << image << true;
    // github.io is on the public suffix list as well, so a and b under it are separate sites.
    QTest::newRow("sites under a shared host name differ")
        << QByteArray("||b.github.io^$third-party") << QByteArray("https://b.github.io/")
        << QByteArray("a.github.io") << image << true;
    // shibuya.tokyo.jp is itself a public suffix, which makes city.shibuya.tokyo.jp the site that
    // both hosts share.
    QTest::newRow("site under a city name is one site")
        << QByteArray("||ad.city.shibuya.tokyo.jp^$third-party") << QByteArray("https://ad.city.shibuya.tokyo.jp/")
        << QByteArray("www.city.shibuya.tokyo.jp") << image << false;
    // A filter without a kind option covers ordinary requests but neither pop-ups nor, as a later
    // row shows, the page itself; both have to be named.
    QTest::newRow("no kind named: pop-ups are not meant")
        << QByteArray("||t.jp^") << QByteArray("https://t.jp/") << page << quint32(RequestType::Popup) << false;
    QTest::newRow("address literals are sites of their own")
        << QByteArray("||127.0.0.2^$third-party") << QByteArray("http://127.0.0.2/") << QByteArray("127.0.0.1")
        << image << true;

    struct TypeRow {
        const char *option;
        quint32 type;
    };
    // Each kind gives four rows, 44 in all: the option and its negation, each asked with the same
    // kind and with another.
    const TypeRow types[] = {{"script", RequestType::Script}, {"image", RequestType::Image},
                             {"stylesheet", RequestType::Stylesheet}, {"xmlhttprequest", RequestType::XmlHttpRequest},
                             {"subdocument", RequestType::Subdocument}, {"font", RequestType::Font},
                             {"media", RequestType::Media}, {"websocket", RequestType::WebSocket},
                             {"ping", RequestType::Ping}, {"other", RequestType::Other},
                             {"popup", RequestType::Popup}};
    for (const TypeRow &row : types) {
        const QByteArray filter = QByteArray("||t.jp^$") + row.option;
        QTest::newRow(QByteArray(row.option) + ", same kind") << filter << QByteArray("https://t.jp/") << page
                                                              << row.type << true;
        // Script serves as the other kind, except for script itself, where image takes its place.
        const quint32 other = row.type == RequestType::Script ? RequestType::Image : RequestType::Script;
        QTest::newRow(QByteArray(row.option) + ", other kind") << filter << QByteArray("https://t.jp/") << page
                                                               << other << false;
        QTest::newRow(QByteArray("~") + row.option + ", same kind")
            << QByteArray("||t.jp^$~") + row.option << QByteArray("https://t.jp/") << page << row.type << false;
        QTest::newRow(QByteArray("~") + row.option + ", other kind")
            << QByteArray("||t.jp^$~") + row.option << QByteArray("https://t.jp/") << page << other << true;
    }

    // The option looks at the page, not at the address, and takes subdomains in: news.example.jp
    // counts as example.jp.
    QTest::newRow("domain, on it") << QByteArray("/ad.js$domain=example.jp") << QByteArray("https://x.jp/ad.js")
                                   << page << script << true;
    QTest::newRow("domain, elsewhere") << QByteArray("/ad.js$domain=example.jp") << QByteArray("https://x.jp/ad.js")
                                       << QByteArray("other.jp") << script << false;
    // The more specific name wins: the page is under example.jp but also under the excluded
    // news.example.jp.
    QTest::newRow("domain, excluded") << QByteArray("/ad.js$domain=example.jp|~news.example.jp")
                                      << QByteArray("https://x.jp/ad.js") << page << script << false;
    QTest::newRow("domain, only excluded") << QByteArray("/ad.js$domain=~other.jp")
                                           << QByteArray("https://x.jp/ad.js") << page << script << true;
    // The pattern is empty and gives no text to look the filter up by, yet the filter must still
    // be found and checked.
    QTest::newRow("domain, no token") << QByteArray("$script,domain=example.jp")
                                      << QByteArray("https://x.jp/a.js") << page << script << true;
    QTest::newRow("domain, no token, elsewhere") << QByteArray("$script,domain=example.jp")
                                                 << QByteArray("https://x.jp/a.js") << QByteArray("x.jp") << script
                                                 << false;

    QTest::newRow("exception") << QByteArray("||ads.jp^\n@@||ads.jp/ok^") << QByteArray("https://ads.jp/ok/1")
                               << page << script << false;
    QTest::newRow("exception elsewhere") << QByteArray("||ads.jp^\n@@||ads.jp/ok^")
                                         << QByteArray("https://ads.jp/no/1") << page << script << true;
    QTest::newRow("important beats exception") << QByteArray("||ads.jp^$important\n@@||ads.jp^")
                                               << QByteArray("https://ads.jp/1") << page << script << true;
    // badfilter removes the filter that reads the same without it. In the next row the kinds
    // differ, image against script, so nothing is removed.
    QTest::newRow("badfilter cancels") << QByteArray("||ads.jp^$script\n||ads.jp^$script,badfilter")
                                       << QByteArray("https://ads.jp/1") << page << script << false;
    QTest::newRow("badfilter, other filter stays")
        << QByteArray("||ads.jp^$image\n||ads.jp^$script,badfilter") << QByteArray("https://ads.jp/1") << page
        << image << true;

    QTest::newRow("the page itself") << QByteArray("||ads.jp^") << QByteArray("https://ads.jp/") << QByteArray("ads.jp")
                                     << doc << false;
    QTest::newRow("the page itself, $document")
        << QByteArray("||ads.jp^$document") << QByteArray("https://ads.jp/") << QByteArray("ads.jp") << doc << true;

    // The filter's name is turned into punycode before comparing. This host differs from the right
    // one by a single letter, x for t, and so is another name.
    QTest::newRow("IDN host, another name") << QByteArray("||広告.jp^") << QByteArray("https://xn--4rrx1v.jp/x")
                                          << page << script << false;
    QTest::newRow("IDN host written in punycode")
        << QByteArray("||広告.jp^") << QByteArray("https://xn--4rrt1v.jp/x") << page << script << true;
    QTest::newRow("IDN domain option") << QByteArray("/ad.js$domain=広告.jp") << QByteArray("https://x.jp/ad.js")
                                       << QByteArray("xn--4rrt1v.jp") << script << true;

    QTest::newRow("regex") << QByteArray("/\\/ad[0-9]+\\.js/") << QByteArray("https://x.jp/ad12.js") << page
                           << script << true;
    QTest::newRow("regex, no match") << QByteArray("/\\/ad[0-9]+\\.js/") << QByteArray("https://x.jp/adx.js")
                                     << page << script << false;
    // The expression itself fits abc.js; the request is let through because it is a script. This
    // shows that $image after the closing slash is read as an option and not as part of the
    // expression.
    QTest::newRow("regex with options") << QByteArray("/^https?:\\/\\/x\\.jp\\/[a-z]{3}\\.js/$image")
                                        << QByteArray("https://x.jp/abc.js") << page << script << false;

    // The filter is left out whole. Applying it without the option it asks for would block every
    // script from ads.jp, more than the filter says.
    QTest::newRow("unsupported option: filter not applied")
        << QByteArray("||ads.jp^$redirect=noop.js") << QByteArray("https://ads.jp/1") << page << script << false;
    QTest::newRow("unknown option: filter not applied")
        << QByteArray("||ads.jp^$frobnicate") << QByteArray("https://ads.jp/1") << page << script << false;
}

void tst_FilterEngine::decides()
{
    QFETCH(QByteArray, filters);
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, pageHost);
    QFETCH(quint32, type);
    QFETCH(bool, blocked);
    const auto engine = compile(filters);
    QCOMPARE(engine->Blocks(FilterRequest(url, pageHost, type)), blocked);
    // The compiled file decides the same.
    const auto loaded = FilterEngine::Load(engine->Save());
    // A load that fails must end the test here, before the pointer is used below. Asking the
    // loaded engine in every row covers the saved form of each option too.
    QVERIFY(loaded);
    QCOMPARE(loaded->Blocks(FilterRequest(url, pageHost, type)), blocked);
}

void tst_FilterEngine::counts_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("rules");
    QTest::addColumn<int>("unsupported");
    QTest::addColumn<int>("notUnderstood");

    QTest::newRow("header and comments") << QByteArray("[Adblock Plus 2.0]\n! Title: T\n! x\n\n||a.jp^\r\n") << 1 << 0
                                         << 0;
    QTest::newRow("element hiding") << QByteArray("##.ad\nexample.jp##.ad\nexample.jp#@#.ad\n~x.jp##.b") << 4 << 0
                                    << 0;
    // Each of the six lines uses syntax that is recognised but not carried out, so it counts as
    // unsupported, which is kept apart from lines that cannot be read.
    QTest::newRow("extended syntax skipped")
        << QByteArray("a.jp#?#.ad:-abp-has(.x)\na.jp#$#abort\na.jp##+js(noeval)\na.jp##.x:has-text(ad)\n"
                      "a.jp##^script\na.jp#%#x")
        << 0 << 6 << 0;
    QTest::newRow("options not applied") << QByteArray("||a.jp^$popunder\n||a.jp^$csp=x\n||a.jp^$removeparam=x") << 0
                                         << 3 << 0;
    // The four faults are an unknown option, an empty option list, a selector with braces and a
    // bar in the middle of a pattern. The braces matter because selectors are written into a style
    // sheet, where such text could end the rule early and start one of its own.
    QTest::newRow("not understood") << QByteArray("||a.jp^$nonsense\n||a.jp^$\n##a{color:red}\n|a|b") << 0 << 0 << 4;
    QTest::newRow("overlong line") << QByteArray(kMaxFilterLine + 1, 'a') << 0 << 0 << 1;
    QTest::newRow("overlong regex") << "/" + QByteArray(kMaxRegexFilter + 1, 'a') + "/" << 0 << 1 << 0;
    // The length is given because the data starts with a zero byte, at which the constructor would
    // otherwise stop and leave an empty list. The three lines give one unsupported and two not
    // understood.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe||\x01$$\n\x80##\n\x00", 14) << 0 << 1 << 2;
}

void tst_FilterEngine::counts()
{
    QFETCH(QByteArray, list);
    QFETCH(int, rules);
    QFETCH(int, unsupported);
    QFETCH(int, notUnderstood);
    const ParsedFilterList parsed = ParseFilterList(list);
    QCOMPARE(parsed.rules, rules);
    QCOMPARE(parsed.unsupported, unsupported);
    QCOMPARE(parsed.notUnderstood, notUnderstood);
}

void tst_FilterEngine::readsExpiry_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("hours");
    // 4 days times 24 gives 96: the result is in hours whatever unit the list uses.
    QTest::newRow("days") << QByteArray("! Expires: 4 days (update frequency)") << 96;
    QTest::newRow("hours") << QByteArray("! Expires: 12 hours") << 12;
    QTest::newRow("nonsense") << QByteArray("! Expires: soon") << 0;
}

void tst_FilterEngine::readsExpiry()
{
    QFETCH(QByteArray, line);
    QFETCH(int, hours);
    QCOMPARE(ParseFilterList(line + "\n||a.jp^").expiresHours, hours);
}

void tst_FilterEngine::pageExceptions_data()
{
    QTest::addColumn<QByteArray>("filters");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("exceptions");
    QTest::newRow("document") << QByteArray("@@||shop.jp^$document") << QByteArray("https://www.shop.jp/")
                              << int(FilterEngine::NoBlocking);
    QTest::newRow("document, other page") << QByteArray("@@||shop.jp^$document") << QByteArray("https://other.jp/")
                                          << 0;
    QTest::newRow("elemhide") << QByteArray("@@||shop.jp^$elemhide") << QByteArray("https://shop.jp/a")
                              << int(FilterEngine::NoHiding);
    QTest::newRow("generichide") << QByteArray("@@||shop.jp^$generichide") << QByteArray("https://shop.jp/a")
                                 << int(FilterEngine::NoGenericHiding);
    // Without the leading @@ this is a blocking filter; it must not switch anything off for the
    // page.
    QTest::newRow("not an exception") << QByteArray("||shop.jp^$document") << QByteArray("https://shop.jp/") << 0;
}

void tst_FilterEngine::pageExceptions()
{
    QFETCH(QByteArray, filters);
    QFETCH(QByteArray, page);
    QFETCH(int, exceptions);
    QCOMPARE(int(compile(filters)->PageExceptions(page)), exceptions);
}

void tst_FilterEngine::hidesElements_data()
{
    QTest::addColumn<QByteArray>("filters");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("pageExceptions");
    QTest::addColumn<QByteArrayList>("hidden");
    QTest::addColumn<QByteArrayList>("shown");

    // .banner is taken back on news.jp, .generic-but holds everywhere except on news.jp, and
    // #@#.never without a domain cancels ##.never on every site, although it comes first in the
    // list.
    const QByteArray list = "##.ad\n##.banner\nnews.jp##.side\n~news.jp##.generic-but\nnews.jp#@#.banner\n#@#.never\n"
                            "##.never";
    QTest::newRow("generic and specific") << list << QByteArray("www.news.jp") << 0
                                          << QByteArrayList{".ad", ".side"}
                                          << QByteArrayList{".banner", ".generic-but", ".never"};
    QTest::newRow("elsewhere") << list << QByteArray("other.jp") << 0
                               << QByteArrayList{".ad", ".banner", ".generic-but"}
                               << QByteArrayList{".side", ".never"};
    QTest::newRow("generichide") << list << QByteArray("news.jp") << int(FilterEngine::NoGenericHiding)
                                 << QByteArrayList{".side"} << QByteArrayList{".ad", ".banner"};
    QTest::newRow("elemhide") << list << QByteArray("news.jp") << int(FilterEngine::NoHiding) << QByteArrayList{}
                              << QByteArrayList{".ad", ".side"};
}

void tst_FilterEngine::hidesElements()
{
    QFETCH(QByteArray, filters);
    QFETCH(QByteArray, host);
    QFETCH(int, pageExceptions);
    QFETCH(QByteArrayList, hidden);
    QFETCH(QByteArrayList, shown);
    // Without the third argument the sheet is complete: it holds the generic rules as well as the
    // site's own.
    const QByteArray sheet = compile(filters)->StyleSheet(host, quint16(pageExceptions));
    // There is one selector to a line, so a search in this list compares whole rules; a search in
    // the raw text could also hit the tail of a longer selector.
    const QByteArrayList rules = sheet.split('\n');
    for (const QByteArray &selector : hidden)
        QVERIFY2(rules.contains(selector + "{display:none!important}"), selector);
    for (const QByteArray &selector : shown)
        QVERIFY2(!rules.contains(selector + "{display:none!important}"), selector);
}

void tst_FilterEngine::sharesTheGenericSheet()
{
    const auto engine = compile("##.ad\nnews.jp##.side\nshop.jp#@#.ad");
    bool shared = false;
    // With the flag asked for, the call returns only the site's own rules and sets the flag to say
    // that the generic sheet belongs to the page too. The caller then has to add GenericStyleSheet
    // itself, or .ad would stay visible.
    QCOMPARE(engine->StyleSheet("news.jp", 0, &shared), QByteArray(".side{display:none!important}\n"));
    QVERIFY(shared);
    QCOMPARE(engine->GenericStyleSheet(), QByteArray(".ad{display:none!important}\n"));
    // A page that unhides one of them takes the others in its own sheet.
    QCOMPARE(engine->StyleSheet("shop.jp", 0, &shared), QByteArray());
    // The generic sheet holds .ad, which shop.jp takes back, so it cannot be used here. The page's
    // own sheet is empty because .ad was the only generic rule.
    QVERIFY(!shared);
    QCOMPARE(engine->StyleSheet("news.jp", FilterEngine::NoGenericHiding, &shared),
             QByteArray(".side{display:none!important}\n"));
    // Generic hiding is off for this page, so the shared sheet must not be announced, or .ad would
    // be hidden after all.
    QVERIFY(!shared);
}

void tst_FilterEngine::hostileRegexStaysBounded()
{
    // Catastrophic backtracking: the match limit ends it with no match, never a hang.
    const auto engine = compile("/^(a+)+$/");
    const QByteArray url = "https://x.jp/" + QByteArray(40, 'a') + "!";
    QCOMPARE(engine->Blocks(FilterRequest(url, "x.jp", RequestType::Script)), false);
}

void tst_FilterEngine::cacheRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filters.cache"));
    const auto engine = compile("||ads.jp^\n##.ad\nnews.jp##.side");
    // 42 ties the file to the lists it was made from; a read succeeds only with the same number.
    QVERIFY(FilterCache::Write(path, 42, *engine));
    const auto loaded = FilterCache::Read(path, 42);
    QVERIFY(loaded);
    QCOMPARE(loaded->NetworkFilterCount(), engine->NetworkFilterCount());
    QCOMPARE(loaded->StyleSheet("news.jp", 0), engine->StyleSheet("news.jp", 0));
    // Made from other lists: not used.
    QVERIFY(!FilterCache::Read(path, 43));
    // The file read in place is replaced by the next one; the engine that reads it answers as
    // before, also once its pages were let go.
    QVERIFY(FilterCache::Write(path, 43, *compile("||other.jp^")));
    loaded->LetPagesGo();
    // Only the old lists have ads.jp; the file now at the path has other.jp. An engine that looked
    // into the new file would answer false here.
    QVERIFY(loaded->Blocks(FilterRequest("https://ads.jp/x.js", "news.jp", RequestType::Script)));
    QCOMPARE(loaded->StyleSheet("news.jp", 0), engine->StyleSheet("news.jp", 0));
    // Compares the whole saved form, so parts not reached by the two questions above are covered
    // too.
    QCOMPARE(loaded->Save(), engine->Save());
}

void tst_FilterEngine::damagedCacheIsRefused_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("cut");
    // The offsets 9, 17 and 60 go with the file's layout. If the header changes, they may hit
    // other fields than the row names say.
    QTest::newRow("magic") << 9 << 0;
    QTest::newRow("version") << 17 << 0;
    QTest::newRow("payload") << 60 << 0;
    QTest::newRow("truncated") << -1 << 30;
    // More than the file holds; the cut is limited to its size below, which leaves an empty file.
    QTest::newRow("empty") << -1 << 1000000;
}

void tst_FilterEngine::damagedCacheIsRefused()
{
    QFETCH(int, at);
    QFETCH(int, cut);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filters.cache"));
    QVERIFY(FilterCache::Write(path, 7, *compile("||ads.jp^\n/banner/$image\n##.ad")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // An offset of -1 leaves the bytes alone. Otherwise the exclusive or with a value that is not
    // zero is sure to change the byte, whatever stood there.
    if (at >= 0 && at < bytes.size())
        bytes[at] = char(bytes[at] ^ 0x5a);
    bytes.chop(qMin(qsizetype(cut), bytes.size()));
    // readAll left the position at the end. Emptying the file also moves it back to 0, so the
    // changed bytes are written from the start.
    file.resize(0);
    file.write(bytes);
    file.close();
    // The number is the one the file was written with, so a refusal can only come from the damage.
    QVERIFY(!FilterCache::Read(path, 7));
}

QUORVEL_TEST_MAIN(tst_FilterEngine)
#include "tst_filterengine.moc"

// The engine's debug addresses: every host of the table in every spelling the engine reads, and
// the addresses that only look like them.

#include "platform/enginedebugaddress.h"
#include "testmain.h"

#include <QUrl>

namespace {

const char *const kHosts[] = {
    "badcastcrash", "checkcrash", "crash", "crashdump", "delayeduithreadhang", "gpuclean", "gpucrash", "gpuhang",
    "gpu-java-crash", "hang", "heapcorruptioncrash", "inducebrowsercrashforrealz", "inducebrowserdcheckforrealz",
    "inducebrowserheapcorruption", "java-crash", "kill", "memory-exhaust", "memory-pressure-critical",
    "memory-pressure-moderate", "ppapiflashcrash", "ppapiflashhang", "quit", "restart", "shorthang",
    "uithreadhang", "v8-oom", "webuijserror",
};

// %1 is the host.
const char *const kSpellings[] = {
    "chrome://%1", "chrome://%1/", "CHROME://%1", "Chrome://%1//", "chrome:%1", "chrome:/%1", "chrome:///%1",
    "chrome:\\\\%1", "chrome://%1/some/path?x#y", "chrome://user:pw@%1:80/", "chrome://%1./", "  chrome://%1  ",
    "chrome://\t%1\n", "about:%1", "ABOUT:%1/", "about://%1", "view-source:chrome://%1",
    "view-source:view-source:about:%1", "chrome%3A//%1",
};

} // namespace

class tst_EngineDebugAddress : public QObject {
    Q_OBJECT

private slots:
    void everyHostInEverySpelling();
    void otherSpellings_data();
    void otherSpellings();
};

void tst_EngineDebugAddress::everyHostInEverySpelling()
{
    for (const char *host : kHosts) {
        // Both cases are tried, since host names are compared without regard to case.
        const QString hosts[] = {QLatin1String(host), QString::fromLatin1(host).toUpper()};
        for (const QString &h : hosts) {
            for (const char *spelling : kSpellings) {
                // The host fills the spelling's one placeholder: about:%1 with hang gives
                // about:hang.
                const QString address = QString::fromLatin1(spelling).arg(h);
                QVERIFY2(IsEngineDebugAddress(address), qPrintable(address));
                // As the views load it, and as it reads back from a session or a hand-over.
                const QUrl url = QUrl::fromUserInput(address);
                // fromUserInput may fail or read a spelling as a web address; such a result is no
                // debug address any more and is left out. The rest go through the QUrl overload,
                // so both overloads must agree on them.
                if (url.isValid() && !url.scheme().startsWith(QLatin1String("http")))
                    QVERIFY2(IsEngineDebugAddress(url), qPrintable(url.toString()));
            }
        }
    }
}

void tst_EngineDebugAddress::otherSpellings_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("debug");
    // %67 is the letter g, so the host is gpucrash and must be recognised after decoding, not by
    // its raw text.
    QTest::newRow("percent-encoded host") << QStringLiteral("chrome://%67pucrash/") << true;
    // Host names are folded to their plain ASCII form before use, so full-width letters name the
    // same host.
    QTest::newRow("full-width host") << QStringLiteral("chrome://ｇｐｕｃｒａｓｈ") << true;
    QTest::newRow("full-width host, about") << QStringLiteral("about:ｕｉｔｈｒｅａｄｈａｎｇ") << true;
    // URL parsing drops line breaks, so the two halves join into gpucrash.
    QTest::newRow("line break inside the host") << QStringLiteral("chrome://gpu\ncrash") << true;
    QTest::newRow("encoded line break inside the host") << QStringLiteral("chrome://gpu%0Acrash") << true;
    QTest::newRow("heap overflow under crash") << QStringLiteral("chrome://crash/browser/heap-overflow") << true;
    QTest::newRow("an ordinary internal page") << QStringLiteral("chrome://version/") << false;
    // The host must match whole: gpu is only the start of gpucrash and gpuhang, and crashes, two
    // rows on, only begins with crash.
    QTest::newRow("the gpu page") << QStringLiteral("chrome://gpu") << false;
    QTest::newRow("blank page") << QStringLiteral("about:blank") << false;
    QTest::newRow("longer host") << QStringLiteral("chrome://crashes/") << false;
    // An ordinary site may carry one of these names; the scheme decides. The next row has such
    // names in host and path alike.
    QTest::newRow("web host named crash") << QStringLiteral("http://crash/") << false;
    QTest::newRow("web host named kill") << QStringLiteral("https://kill:8080/hang") << false;
    // Only the address itself counts, not one that is carried in its path or query.
    QTest::newRow("debug address in the path") << QStringLiteral("http://127.0.0.1/chrome://crash") << false;
    QTest::newRow("debug address in the query") << QStringLiteral("http://127.0.0.1/?u=chrome://gpucrash") << false;
    // Without a scheme the word names no engine address, though it equals a host of the table.
    QTest::newRow("a word") << QStringLiteral("gpucrash") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("other scheme") << QStringLiteral("chrome-extension://crash/") << false;
    QTest::newRow("data") << QStringLiteral("data:text/html,chrome://crash") << false;
}

void tst_EngineDebugAddress::otherSpellings()
{
    QFETCH(QString, address);
    QFETCH(bool, debug);
    QCOMPARE(IsEngineDebugAddress(address), debug);
}

QUORVEL_TEST_MAIN(tst_EngineDebugAddress)
#include "tst_enginedebugaddress.moc"

// The block lists: the exact test, and additions through the prompts into quorvel.ini.

#include "browserfixture.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include "app/basquorvel.h"
#include "app/blocklists.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <memory>

// Covers the way of a blocked address or title from the prompt into memory and quorvel.ini and
// back. AddToBlockLists asks through the prompts, which ScriptedPrompts answers from a list set
// beforehand, then updates the lists in basQuorvel and the file. IsAllowed judges by the lists in
// memory, and ReadSharedState reloads them from the file as a restart would. In both lists element
// 0 is an empty filler and entries start at 1, so the count is one less than the size. Later tests
// let several copies of the program share one file.
class tst_BlockLists : public QObject {
    Q_OBJECT

private slots:
    void init() { m_world = std::make_unique<BrowserFixture>(); }
    void cleanup() { m_world.reset(); }

    void isAllowed_data();
    void isAllowed();
    void addressAndTitleAreProposedTrimmed();
    void answerIsTrimmedAndStored();
    void nothingAddedWithoutAnAnswer_data();
    void nothingAddedWithoutAnAnswer();
    void blankArgumentsSkipTheirHalf();
    void entryIsWrittenBeforeTheCount();
    void addsAfterEntriesFromTheFile();
    void writeFailureIsReportedOnce();
    void fullListTakesNoMore();
    void fileFilledByAnotherCopyTakesNoMore();
    void copiesSharingTheFileLoseNoEntry();
    void storedAddressForms_data();
    void storedAddressForms();

private:
    // A file that cannot be opened gives empty bytes, the same as an empty file; a test that needs
    // to tell them apart has to ask whether the file exists.
    static QByteArray iniBytes() {
        QFile file(IniFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opening with WriteOnly cuts the old content off, so the given bytes become the whole file.
    static void writeIniBytes(const QByteArray &bytes) {
        QFile file(IniFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::unique_ptr<BrowserFixture> m_world;
};

// The lists are given without the filler, which isAllowed puts in front. The near misses pin down
// that the comparison is character by character: a missing slash, other letter case, a longer
// address or outer blanks are enough to let the page through.
void tst_BlockLists::isAllowed_data()
{
    QTest::addColumn<QStringList>("urls");   // elements 1..count
    QTest::addColumn<QStringList>("titles"); // elements 1..count
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("allowed");
    const QStringList none;
    const QStringList one{"http://ads.example/"};
    QTest::newRow("empty lists") << none << none << "http://ads.example/" << "Ads" << true;
    QTest::newRow("exact match") << one << none << "http://ads.example/" << "" << false;
    QTest::newRow("without the trailing slash") << one << none << "http://ads.example" << "" << true;
    QTest::newRow("other letter case") << one << none << "HTTP://ADS.EXAMPLE/" << "" << true;
    QTest::newRow("longer address") << one << none << "http://ads.example/x" << "" << true;
    QTest::newRow("address with blanks") << one << none << " http://ads.example/" << "" << true;
    QTest::newRow("second of several") << QStringList{"http://a/", "http://b/"} << none << "http://b/" << "" << false;
    // An empty entry, as a number missing from the file leaves behind, does not end the search:
    // the entry after it still blocks.
    QTest::newRow("gap in the numbers") << QStringList{"", "http://c/"} << none << "http://c/" << "" << false;
    // A blank entry matches nothing, not even a blank address. Otherwise one gap in the numbers
    // would block every page that has no address yet.
    QTest::newRow("empty address, blank entry") << QStringList{""} << none << "" << "" << true;
    QTest::newRow("blank address, blank entry") << QStringList{"   "} << none << "   " << "" << true;
    QTest::newRow("title match") << none << QStringList{"Ads"} << "http://x/" << "Ads" << false;
    // Each list is compared with its own half: a blocked title does not stop an equal address, nor
    // the other way round.
    QTest::newRow("title list, empty title") << none << QStringList{"Ads"} << "Ads" << "" << true;
    QTest::newRow("address list, title given") << one << none << "http://x/" << "http://ads.example/" << true;
}

void tst_BlockLists::isAllowed()
{
    QFETCH(QStringList, urls);
    QFETCH(QStringList, titles);
    QFETCH(QString, address);
    QFETCH(QString, title);
    QFETCH(bool, allowed);
    // The leading empty string is element 0, so that the row's first value lands at number 1.
    basQuorvel.g_BlockedUrls = QVector<QString>{QString()} + QVector<QString>(urls.begin(), urls.end());
    basQuorvel.g_BlockedTitles = QVector<QString>{QString()} + QVector<QString>(titles.begin(), titles.end());

    QCOMPARE(IsAllowed(address, title), allowed);
}

void tst_BlockLists::addressAndTitleAreProposedTrimmed()
{
    ScriptedPrompts prompts;
    // The blanks around both arguments must be gone from the proposals that the prompts show.
    AddToBlockLists(QStringLiteral("  http://ads.example/  "), QStringLiteral(" 広告 "));
    QCOMPARE(prompts.log.size(), 2);
    QCOMPARE(prompts.log[0].kind, QStringLiteral("InputBox"));
    QCOMPARE(prompts.log[0].prompt, QStringLiteral("静止ＵＲＬを入力して下さい"));
    QCOMPARE(prompts.log[0].title, QStringLiteral("静止ＵＲＬ登録"));
    QCOMPARE(prompts.log[0].defaultText, QStringLiteral("http://ads.example/"));
    QCOMPARE(prompts.log[1].kind, QStringLiteral("InputBox"));
    QCOMPARE(prompts.log[1].prompt, QStringLiteral("静止タイトルを入力して下さい"));
    QCOMPARE(prompts.log[1].title, QStringLiteral("静止タイトル登録"));
    QCOMPARE(prompts.log[1].defaultText, QStringLiteral("広告"));
}

void tst_BlockLists::answerIsTrimmedAndStored()
{
    ScriptedPrompts prompts;
    // Answers are used up in the order of the prompts, the address first and the title second.
    prompts.answers = QStringList{"  http://edited.example/ ", " Title "};
    AddToBlockLists(QStringLiteral("http://ads.example/"), QStringLiteral("Ads"));

    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(1));
    QCOMPARE(basQuorvel.g_BlockedUrls, (QVector<QString>{"", "http://edited.example/"}));
    QCOMPARE(basQuorvel.g_BlockedTitleCount(), qint16(1));
    QCOMPARE(basQuorvel.g_BlockedTitles, (QVector<QString>{"", "Title"}));
    // What the user typed is blocked, not what was proposed: the edited address is refused and the
    // original one still passes.
    QVERIFY(!IsAllowed(QStringLiteral("http://edited.example/"), QString()));
    QVERIFY(IsAllowed(QStringLiteral("http://ads.example/"), QString()));
}

void tst_BlockLists::nothingAddedWithoutAnAnswer_data()
{
    QTest::addColumn<QString>("answer");
    // A null string stands for Cancel, three blanks for a field wiped by the user; both have to
    // leave everything as it was.
    QTest::newRow("cancelled") << QString();
    QTest::newRow("emptied") << QString("   ");
}

void tst_BlockLists::nothingAddedWithoutAnAnswer()
{
    QFETCH(QString, answer);
    ScriptedPrompts prompts;
    prompts.answers = QStringList{answer, answer};
    AddToBlockLists(QStringLiteral("http://ads.example/"), QStringLiteral("Ads"));

    // Both prompts were shown; neither added nor wrote anything, and nothing else was said.
    QCOMPARE(prompts.log.size(), 2);
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(0));
    QCOMPARE(basQuorvel.g_BlockedUrls.size(), 1);
    QCOMPARE(basQuorvel.g_BlockedTitleCount(), qint16(0));
    QCOMPARE(basQuorvel.g_BlockedTitles.size(), 1);
    // The file must not even be created, which iniBytes could not tell from an empty one.
    QVERIFY(!QFile::exists(IniFilePath()));
}

// Blank arguments bring up no prompt for their half. In the second call the address half is
// skipped, so the single answer goes to the title prompt.
void tst_BlockLists::blankArgumentsSkipTheirHalf()
{
    ScriptedPrompts prompts;
    AddToBlockLists(QStringLiteral("   "), QString());
    QVERIFY(prompts.log.isEmpty());
    prompts.answers = QStringList{"Ads"};
    AddToBlockLists(QString(), QStringLiteral("Ads"));
    QCOMPARE(prompts.log.size(), 1);
    QCOMPARE(prompts.log[0].title, QStringLiteral("静止タイトル登録"));
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(0));
    QCOMPARE(basQuorvel.g_BlockedTitleCount(), qint16(1));
}

void tst_BlockLists::entryIsWrittenBeforeTheCount()
{
    ScriptedPrompts prompts;
    prompts.answers = QStringList{"http://ads.example/"};
    AddToBlockLists(QStringLiteral("http://ads.example/"), QString());
    // Checked to the byte: the entry line comes before its count, and the count has a blank after
    // the equals sign. With the entry first, a write that stops between the two leaves an entry
    // that is not counted yet rather than a count pointing at a missing entry.
    QCOMPARE(iniBytes(), QByteArray("[STOP]\r\nURL1=http://ads.example/\r\nSTOPURL= 1\r\n"));

    prompts.answers = QStringList{"広告"};
    AddToBlockLists(QString(), QStringLiteral("広告"));
    // The title is written in Shift-JIS, two bytes for each of its characters; UTF-8 would take
    // three. The title's count is kept apart from the address count.
    QCOMPARE(iniBytes(), QByteArray("[STOP]\r\nURL1=http://ads.example/\r\nSTOPURL= 1\r\n"
                                    "TITLE1=\x8d\x4c\x8d\x90\r\nSTOPTITLE= 1\r\n"));
    // Nothing was reported.
    QCOMPARE(prompts.log.size(), 2);
}

void tst_BlockLists::addsAfterEntriesFromTheFile()
{
    // Count 11 read at start, entry 5 missing from the file.
    QByteArray stop = "[STOP]\r\nSTOPURL= 11\r\n";
    // Leaves number 5 out while the count above still says 11.
    for (int i = 1; i <= 11; ++i)
        if (i != 5)
            stop += "URL" + QByteArray::number(i) + "=http://" + QByteArray::number(i) + "/\r\n";
    writeIniBytes(stop);
    ReadSharedState();
    ScriptedPrompts prompts;
    prompts.answers = QStringList{"http://twelve/"};
    AddToBlockLists(QStringLiteral("http://twelve/"), QString());
    // The new entry takes the number after the count, 12, and does not fill the gap at 5. The
    // vector has 13 elements because of the filler at 0.
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(12));
    QCOMPARE(basQuorvel.g_BlockedUrls.size(), 13);
    QCOMPARE(basQuorvel.g_BlockedUrls.at(5), QString());
    QCOMPARE(basQuorvel.g_BlockedUrls.last(), QStringLiteral("http://twelve/"));
    // The count is changed where it stands at the top of the section, while the new entry line
    // goes to the end.
    QCOMPARE(iniBytes(), stop.replace("STOPURL= 11", "STOPURL= 12") + "URL12=http://twelve/\r\n");
}

void tst_BlockLists::writeFailureIsReportedOnce()
{
    // The folder does not exist, so every write to quorvel.ini fails until it is made further
    // down.
    basQuorvel.g_AppDir = AppDirFromPath(m_world->dir.filePath(QStringLiteral("missing-folder")));
    ScriptedPrompts prompts;
    prompts.answers = QStringList{"http://ads.example/", "Ads", "http://more.example/"};
    AddToBlockLists(QStringLiteral("http://ads.example/"), QStringLiteral("Ads"));
    AddToBlockLists(QStringLiteral("http://more.example/"), QString());

    QStringList messages;
    // The log also holds the input boxes, so the messages are picked out by kind. Three entries
    // fail to be stored, yet a single message may appear.
    for (const ScriptedPrompts::Call &call : prompts.log) {
        if (call.kind == QLatin1String("MsgBox"))
            messages << call.prompt;
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QStringLiteral("quorvel.ini")));
    // The entries still hold for this run.
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(2));
    QVERIFY(!IsAllowed(QStringLiteral("http://more.example/"), QString()));
    QVERIFY(!IsAllowed(QString(), QStringLiteral("Ads")));

    // Once the file can be written again, a new entry is stored and the unstored ones still hold.
    QVERIFY(QDir().mkpath(m_world->dir.filePath(QStringLiteral("missing-folder"))));
    prompts.answers = QStringList{"http://stored.example/"};
    AddToBlockLists(QStringLiteral("http://stored.example/"), QString());
    // Numbers in the file and in memory differ from here on: the file was empty, so the new
    // address is URL1 there, while memory keeps the two unstored addresses as well and counts 3.
    // Adding an entry must therefore join the file's list with the unstored entries and not
    // replace one by the other.
    QCOMPARE(iniBytes(), QByteArray("[STOP]\r\nURL1=http://stored.example/\r\nSTOPURL= 1\r\n"));
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(3));
    for (const char *address : {"http://ads.example/", "http://more.example/", "http://stored.example/"})
        QVERIFY(!IsAllowed(QString::fromLatin1(address), QString()));
}

void tst_BlockLists::fullListTakesNoMore()
{
    // 999 entries are what a restart can read back; a 1000th would shrink the list to 100.
    basQuorvel.g_BlockedUrls = QVector<QString>(1000);
    ScriptedPrompts prompts;
    // One answer is enough: a full address list is reported without asking, and the title prompt
    // takes the answer.
    prompts.answers = QStringList{"Title"};
    AddToBlockLists(QStringLiteral("http://one-too-many/"), QStringLiteral("Title"));

    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(999));
    QCOMPARE(basQuorvel.g_BlockedUrls.size(), 1000);
    QVERIFY(IsAllowed(QStringLiteral("http://one-too-many/"), QString()));
    QCOMPARE(prompts.log.size(), 2);
    QCOMPARE(prompts.log.at(0).kind, QStringLiteral("MsgBox"));
    QVERIFY(prompts.log.at(0).prompt.contains(QStringLiteral("999")));
    // The title list is not full: its half still asks and adds.
    QCOMPARE(prompts.log.at(1).kind, QStringLiteral("InputBox"));
    QCOMPARE(basQuorvel.g_BlockedTitleCount(), qint16(1));
    // Refusing the address writes nothing to its half of the file; just the title and its count
    // appear.
    QCOMPARE(iniBytes(), QByteArray("[STOP]\r\nTITLE1=Title\r\nSTOPTITLE= 1\r\n"));
}

void tst_BlockLists::fileFilledByAnotherCopyTakesNoMore()
{
    // This copy read an empty list; another copy has since filled the file to 999 entries.
    ReadSharedState();
    QByteArray full = "[STOP]\r\n";
    for (int i = 1; i <= 999; ++i)
        full += "URL" + QByteArray::number(i) + "=http://e" + QByteArray::number(i) + "/\r\n";
    full += "STOPURL= 999\r\n";
    writeIniBytes(full);
    ScriptedPrompts prompts;
    prompts.answers = QStringList{"http://one-too-many/"};
    AddToBlockLists(QStringLiteral("http://one-too-many/"), QString());

    QCOMPARE(iniBytes(), full);
    // The prompt comes first, because memory shows an empty list. The refusal follows once the
    // file has been looked at again, so the limit has to be checked after the answer as well as
    // before the question.
    QCOMPARE(prompts.log.size(), 2);
    QCOMPARE(prompts.log.at(1).kind, QStringLiteral("MsgBox"));
    QVERIFY(prompts.log.at(1).prompt.contains(QStringLiteral("999")));
    // The list is now the file's, without the refused entry.
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(999));
    QVERIFY(!IsAllowed(QStringLiteral("http://e999/"), QString()));
    QVERIFY(IsAllowed(QStringLiteral("http://one-too-many/"), QString()));
}

// Adding an entry has to read the file, append and write it back as one step across processes. If
// two copies read the same count, both would use the same number and one entry would be
// overwritten.
void tst_BlockLists::copiesSharingTheFileLoseNoEntry()
{
    writeIniBytes("[STOP]\r\nURL1=http://first/\r\nSTOPURL= 1\r\n");
    ReadSharedState();
    // Four other copies, started on the same file, each add ten entries at the same time.
    constexpr int copies = 4;
    constexpr int entries = 10;
    QSet<QString> expected{QStringLiteral("http://first/")};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int c = 1; c <= copies; ++c) {
        // The helper program takes the folder with the shared file first and then the addresses to
        // add.
        QStringList arguments{m_world->dir.path()};
        for (int e = 1; e <= entries; ++e) {
            arguments << QStringLiteral("http://copy%1.test/%2").arg(c).arg(e);
            expected << arguments.last();
        }
        auto process = std::make_unique<QProcess>();
        // start returns without waiting for the process to finish, so the four copies overlap;
        // waiting inside this loop would run them one after another.
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/blockadder"), arguments);
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        QVERIFY(process->waitForFinished(60000));
        // The exit code means something just for a normal exit, so the way of ending is checked
        // first.
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }
    // This copy still holds the one entry it read at start, and adds one more.
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), qint16(1));
    ScriptedPrompts prompts;
    prompts.answers = QStringList{"http://last/"};
    AddToBlockLists(QStringLiteral("http://last/"), QString());
    expected << QStringLiteral("http://last/");

    // One entry from the start, 4 × 10 from the copies and one from here make 42.
    const qint16 total = qint16(1 + copies * entries + 1);
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), total);
    // The copies may take turns in any order, so the entries are compared as a set, skipping the
    // filler at 0. A set hides duplicates; the count of 42 beside it rules them out.
    QCOMPARE(QSet<QString>(basQuorvel.g_BlockedUrls.cbegin() + 1, basQuorvel.g_BlockedUrls.cend()), expected);
    // The other copies have finished by now, so the entry added here must have the highest number.
    QCOMPARE(basQuorvel.g_BlockedUrls.last(), QStringLiteral("http://last/"));
    QVERIFY(!IsAllowed(QStringLiteral("http://copy3.test/7"), QString()));
    // A restart reads the same list.
    ReadSharedState();
    QCOMPARE(basQuorvel.g_BlockedUrlCount(), total);
    QCOMPARE(QSet<QString>(basQuorvel.g_BlockedUrls.cbegin() + 1, basQuorvel.g_BlockedUrls.cend()), expected);
}

// One page can be spelled in several ways: as typed, as stored and as the engine reports it. The
// file holds plain ASCII, with paths and queries percent-encoded as UTF-8 and host names in their
// xn-- form.
void tst_BlockLists::storedAddressForms_data()
{
    QTest::addColumn<QString>("answer");  // typed into the prompt
    QTest::addColumn<QByteArray>("line"); // what the file holds
    QTest::addColumn<QString>("address"); // as the engine reports a page
    // 서 is three bytes in UTF-8 and is stored as %EC%84%9C.
    QTest::newRow("korean query") << u"http://127.0.0.1/?city=서울"_qs
                                  << QByteArray("URL1=http://127.0.0.1/?city=%EC%84%9C%EC%9A%B8")
                                  << u"http://127.0.0.1/?city=서울"_qs;
    // Here the answer is already encoded. It must not be encoded a second time, which would turn
    // %C3 into %25C3, and it still has to match the readable é from the engine.
    QTest::newRow("accented path, stored form typed") << "http://a.test/%C3%A9t%C3%A9"
                                                      << QByteArray("URL1=http://a.test/%C3%A9t%C3%A9")
                                                      << u"http://a.test/été"_qs;
    // A host name is not percent-encoded but converted to its ASCII form, and here the engine
    // reports that form too.
    QTest::newRow("japanese host") << u"http://日本語.jp/"_qs << QByteArray("URL1=http://xn--wgv71a119e.jp/")
                                   << "http://xn--wgv71a119e.jp/";
    // A character outside the basic plane: two UTF-16 units in a QString, one sequence of four
    // bytes in UTF-8.
    QTest::newRow("emoji") << u"http://e.test/😀"_qs << QByteArray("URL1=http://e.test/%F0%9F%98%80")
                           << u"http://e.test/😀"_qs;
}

void tst_BlockLists::storedAddressForms()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, line);
    QFETCH(QString, address);
    ScriptedPrompts prompts;
    prompts.answers = QStringList{answer};
    AddToBlockLists(answer, QString());
    // The line end is part of the search, so a longer stored address would not pass.
    QVERIFY(iniBytes().contains(line + "\r\n"));
    QVERIFY(!IsAllowed(address, QString()));
    // Both the engine's spelling and the typed one have to be blocked; in the Japanese host row
    // these differ.
    QVERIFY(!IsAllowed(answer, QString()));
    ReadSharedState();
    // Repeated after reading the file again, since the entry now comes from its stored form
    // instead of the answer.
    QVERIFY(!IsAllowed(address, QString()));
    // Treating spellings as equal must not loosen the match: one more character at the end and the
    // page is allowed.
    QVERIFY(IsAllowed(address + u'x', QString()));
}

QUORVEL_TEST_MAIN(tst_BlockLists)
#include "tst_blocklists.moc"

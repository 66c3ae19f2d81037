// The registered page list editor, driven through its controls with the test-double web view.

#include "app/basquorvel.h"
#include "app/inifile.h"
#include "browserfixture.h"
#include "browser/window/frmbrowser.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "pagelist/formini.h"
#include "pagelist/tabstopdelegate.h"
#include "platform/twips.h"
#include "scriptedprompts.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QTextLayout>

#include <memory>

// Drives the page list dialog through its named controls and checks three places against one
// another: the rows on screen, the in-memory table basQuorvel.g_Pages and the bytes of the INI
// file. init refills the table before each test, so savedEntry gives the expected untouched
// values. Rows count from 0 and entries from 1, so row r stands for entry r + 1. A test calls show
// before the other helpers, because these find the controls through FormIni::Loaded. Edits stay in
// the dialog's working copy until cmdOK, and m_prompts logs the messages raised on the way.
class tst_FormIni : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstShowing();
    void rowTexts_data();
    void rowTexts();
    void valuesLineUp();
    void applyTrimsButShowsAsTyped_data();
    void applyTrimsButShowsAsTyped();
    void applyEmptyBoxesThenOk();
    void endGuards_data();
    void endGuards();
    void moves_data();
    void moves();
    void okWithoutChangeWritesNothing();
    void okWritesChangedKeysInOrder_data();
    void okWritesChangedKeysInOrder();
    void okTakesBackConvertedValues();
    void cancelKeepsEverything();
    void okKeepsAnotherCopysNewerEntries_data();
    void okKeepsAnotherCopysNewerEntries();
    void unstorableTitlesToldOnce();
    void doubleClickOpensWorkingCopyAddress_data();
    void doubleClickOpensWorkingCopyAddress();
    void modeChangeReplacesUnappliedText();
    void modeIsKeptAfterCancel();
    void addCurrentPage_data();
    void addCurrentPage();
    void writeFailureToldOnce_data();
    void writeFailureToldOnce();
    void enterOnModeButtonFocusesList_data();
    void enterOnModeButtonFocusesList();
    void enterAndEscPressNothing();
    void enteringTextBoxSelectsAll_data();
    void enteringTextBoxSelectsAll();
    void ctrlClickKeepsRowSelected();
    void tabOrder_data();
    void tabOrder();

private:
    // Returns the loaded dialog, which after cmdEXIT is the same hidden object shown again and not
    // a new one.
    FormIni *show();
    template <typename T> T *control(const char *name) const;
    QStringList rows() const;
    void click(const char *name) const;
    void selectRow(int row) const;
    void applyToRow(int row, const QString &url, const QString &title) const;
    void unloadNow() const;
    QByteArray iniBytes() const;
    QStringList messages() const;

    // Declared before m_prompts, so if cleanup did not run, the prompts would still be destroyed
    // first, the order cleanup uses.
    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

namespace {

// Serves both as the data init stores and as the value tests expect, so a change here moves both
// sides together. Takes the entry number, not the row: the entry behind row 2 is savedEntry(3).
PageEntry savedEntry(qint16 n)
{
    // Entry 19 is free, so that a row ending in its last tab shows up.
    if (n == 19)
        return {};
    return {QStringLiteral("http://127.0.0.1/p%1").arg(n), QStringLiteral("ページ%1").arg(n)};
}

} // namespace

void tst_FormIni::init()
{
    // Both helpers are rebuilt for each test, so the message log starts empty and counts such as
    // "exactly one message" hold.
    m_fixture = std::make_unique<BrowserFixture>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    // The table is used from index 1 up to and including kPageCount; index 0 is left alone.
    for (qint16 n = 1; n <= kPageCount; ++n)
        basQuorvel.g_Pages[n] = savedEntry(n);
}

void tst_FormIni::cleanup()
{
    // Loaded() is null after a test that ended with cmdOK, and deleting null does nothing. After
    // cmdEXIT the dialog is merely hidden, so it has to be deleted here or the next test would get
    // its old working copy.
    delete FormIni::Loaded();
    // A dialog that has closed itself may still be waiting for its deferred deletion. Delivering
    // that here lets it go while the fixture still exists.
    unloadNow();
    m_prompts.reset();
    m_fixture.reset();
}

FormIni *tst_FormIni::show()
{
    ShowFormIni();
    return FormIni::Loaded();
}

// Looks the control up by object name at each call, so no pointer has to be kept across a closed
// dialog. The result is null when no dialog is loaded or when no child has both this name and type
// T. rows, selectRow and applyToRow use it unchecked and therefore need a loaded dialog.
template <typename T> T *tst_FormIni::control(const char *name) const
{
    FormIni *dialog = FormIni::Loaded();
    return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
}

QStringList tst_FormIni::rows() const
{
    QStringList texts;
    auto *list = control<QListWidget>("lstURLLst");
    for (int r = 0; r < list->count(); ++r)
        texts << list->item(r)->text();
    return texts;
}

void tst_FormIni::click(const char *name) const
{
    // Asking for the base class lets one helper press push buttons such as cmdOK and radio buttons
    // such as optMode1, since findChild also accepts derived types.
    auto *button = control<QAbstractButton>(name);
    // On failure this leaves click alone: the test is marked as failed, but its own next statement
    // still runs.
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_FormIni::selectRow(int row) const
{
    auto *list = control<QListWidget>("lstURLLst");
    // The click below goes to a point in the viewport, so the row must be scrolled into view
    // first. Without this a click meant for a low row such as 19 could land outside the visible
    // area and select nothing.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void tst_FormIni::applyToRow(int row, const QString &url, const QString &title) const
{
    // cmdChg applies the two boxes to the current row, so the row is chosen before the texts are
    // set. Choosing it afterwards would aim the texts at another entry.
    selectRow(row);
    control<QLineEdit>("txtURL")->setText(url);
    control<QLineEdit>("txtTitle")->setText(title);
    click("cmdChg");
}

void tst_FormIni::unloadNow() const
{
    // Objects released with deleteLater normally wait until control returns to the event loop,
    // which does not happen in the middle of a test. The null receiver means that pending
    // deletions of all objects are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList tst_FormIni::messages() const
{
    QStringList texts;
    // Gives texts like "MsgBox:" followed by the prompt, so a test can check the kind by its
    // prefix and the wording by the rest.
    for (const ScriptedPrompts::Call &call : m_prompts->log)
        texts << call.kind + QLatin1Char(':') + call.prompt;
    return texts;
}

QByteArray tst_FormIni::iniBytes() const
{
    QFile file(IniFilePath());
    // A missing file and an empty one both give an empty array. Tests that require that nothing
    // was written ask QFile::exists instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_FormIni::firstShowing()
{
    FormIni *dialog = show();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Quorvel 設定"));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
    // The size is defined in twips, 1440 to the inch, so at 96 dots per inch 6480 twips are 432
    // pixels. Going through the same conversion keeps the expectation free of a fixed screen
    // resolution.
    QCOMPARE(dialog->size(), Twips::toPixels(6768, 6480));
    // With no parent, no other widget deletes the dialog, which is why cleanup does.
    QVERIFY(!dialog->parentWidget());
    // The free entry 19 has a row as well, so the count is that of the table and not that of the
    // filled entries.
    QCOMPARE(rows().size(), 20);
    auto *list = control<QListWidget>("lstURLLst");
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(control<QLineEdit>("txtURL")->text(), QStringLiteral("http://127.0.0.1/p1"));
    QCOMPARE(control<QLineEdit>("txtTitle")->text(), QStringLiteral("ページ1"));
    QVERIFY(control<QRadioButton>("optMode0")->isChecked());
    // cmdUP is enabled although the first row is current. It is a click that cannot move the row
    // that disables it, as endGuards shows.
    QVERIFY(control<QPushButton>("cmdUP")->isEnabled());
    QVERIFY(control<QPushButton>("cmdDWN")->isEnabled());
}

void tst_FormIni::rowTexts_data()
{
    QTest::addColumn<qint16>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // The digit in the label is the last digit of the entry number: row 0 is entry 1 and shows 1,
    // row 9 is entry 10 and shows 0. Rows 0 to 9 have two tabs with a space between them, while
    // rows 10 to 19 have a longer label, a space and one tab.
    QTest::newRow("address, Ctrl + 1") << qint16(0) << 0 << "Ctrl + 1\t \thttp://127.0.0.1/p1";
    QTest::newRow("address, Ctrl + 0") << qint16(0) << 9 << "Ctrl + 0\t \thttp://127.0.0.1/p10";
    QTest::newRow("address, Ctrl + Shift + 1") << qint16(0) << 10 << "Ctrl + Shift + 1 \thttp://127.0.0.1/p11";
    // Nothing follows the tab for a free entry, yet the tab itself must remain in the text.
    QTest::newRow("address, free entry") << qint16(0) << 18 << "Ctrl + Shift + 9 \t";
    QTest::newRow("address, Ctrl + Shift + 0") << qint16(0) << 19 << "Ctrl + Shift + 0 \thttp://127.0.0.1/p20";
    QTest::newRow("title, Ctrl + 0") << qint16(1) << 9 << "Ctrl + 0\t \tページ10";
    QTest::newRow("title, Ctrl + Shift + 0") << qint16(1) << 19 << "Ctrl + Shift + 0 \tページ20";
    // Titles are chosen by "not zero" rather than by "equal to 1", so a 7 in g_ShowTitles must
    // check optMode1 too.
    QTest::newRow("any nonzero mode shows titles") << qint16(7) << 2 << "Ctrl + 3\t \tページ3";
}

void tst_FormIni::rowTexts()
{
    QFETCH(qint16, mode);
    QFETCH(int, row);
    QFETCH(QString, text);
    // Set before the dialog is built, because the rows and the checked mode button are made from
    // this value when it opens.
    basQuorvel.g_ShowTitles = mode;
    show();
    QCOMPARE(rows().at(row), text);
    QCOMPARE(control<QRadioButton>("optMode1")->isChecked(), mode != 0);
}

void tst_FormIni::valuesLineUp()
{
    show();
    auto *list = control<QListWidget>("lstURLLst");
    // Uses the delegate's own tab stops, so the measurement below follows the layout the rows are
    // drawn with.
    const QTextOption textOption = TabStopDelegate::RowTextOption(list->font());
    QList<qreal> valueStarts;
    for (const QString &text : rows()) {
        QTextLayout layout(text, list->font());
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        // Measures where the character after the last tab starts. In the row for Ctrl + 1 the
        // label fills positions 0 to 7, the tabs are at 8 and 10, and the value starts at 11. For
        // Ctrl + Shift + 1 the single tab is at 17 and the value starts at 18. Both must give the
        // same x. For the free entry the position is the end of the text, which is still a valid
        // cursor position.
        valueStarts << line.cursorToX(text.lastIndexOf(u'\t') + 1);
    }
    // Equal starts alone would not be enough: the common column must also lie to the right of the
    // widest label, or values would run into the Ctrl + Shift rows.
    QVERIFY(valueStarts.first() > QFontMetricsF(list->font()).horizontalAdvance(QStringLiteral("Ctrl + Shift + 0 ")));
    for (qreal x : valueStarts)
        QCOMPARE(x, valueStarts.first());
}

void tst_FormIni::applyTrimsButShowsAsTyped_data()
{
    QTest::addColumn<qint16>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    // Right after cmdChg a row holds the label, one tab and the text exactly as typed. This
    // differs from the form of a rebuilt row, which rowTexts_data lists: "Ctrl + 3" gets one tab
    // here and two there, and "Ctrl + Shift + 3" loses the space before its tab.
    QTest::addColumn<QString>("appliedRow");
    QTest::addColumn<QString>("storedUrl");
    QTest::addColumn<QString>("storedTitle");
    QTest::newRow("title with spaces, Ctrl")
        << qint16(1) << 2 << "http://a.test/" << "  新しい題  " << "Ctrl + 3\t  新しい題  "
        << "http://a.test/" << "新しい題";
    QTest::newRow("address with spaces, Ctrl + Shift")
        << qint16(0) << 12 << " http://b.test/ " << "題" << "Ctrl + Shift + 3\t http://b.test/ "
        << "http://b.test/" << "題";
    // The full-width space U+3000 counts as white space in trimming, also when it is mixed with
    // ordinary spaces.
    QTest::newRow("ideographic spaces") << qint16(1) << 0 << "http://c.test/" << "\u3000 題 \u3000"
                                        << "Ctrl + 1\t\u3000 題 \u3000" << "http://c.test/" << "題";
    QTest::newRow("inner spaces stay") << qint16(1) << 0 << "x" << " 二つ の 語 " << "Ctrl + 1\t 二つ の 語 "
                                       << "x" << "二つ の 語";
}

void tst_FormIni::applyTrimsButShowsAsTyped()
{
    QFETCH(qint16, mode);
    QFETCH(int, row);
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(QString, appliedRow);
    QFETCH(QString, storedUrl);
    QFETCH(QString, storedTitle);
    basQuorvel.g_ShowTitles = mode;
    show();
    applyToRow(row, url, title);
    // The list shows the typed text while the working copy already holds the trimmed one. The two
    // agree again only when the rows are rebuilt, which the mode button below forces.
    QCOMPARE(rows().at(row), appliedRow);
    QCOMPARE(control<QListWidget>("lstURLLst")->currentRow(), row);
    QCOMPARE(basQuorvel.g_Pages[row + 1].Url, savedEntry(row + 1).Url);

    // Rebuilt rows show the stored, trimmed value.
    click(mode == 0 ? "optMode0" : "optMode1");
    const QString value = mode == 0 ? storedUrl : storedTitle;
    // The tab in front of the expected value makes the check strict at both ends. A stored " 題 "
    // would fail on the left because a space follows the tab, and on the right because the row
    // would end in a space.
    QVERIFY2(rows().at(row).endsWith(QLatin1Char('\t') + value), qPrintable(rows().at(row)));
    QCOMPARE(control<QLineEdit>("txtURL")->text(), storedUrl);
    QCOMPARE(control<QLineEdit>("txtTitle")->text(), storedTitle);
}

void tst_FormIni::applyEmptyBoxesThenOk()
{
    show();
    applyToRow(4, QString(), QString());
    // The row keeps its label and tab after both boxes are emptied, so the entry stays in place
    // instead of the rows below moving up.
    QCOMPARE(rows().at(4), QStringLiteral("Ctrl + 5\t"));
    click("cmdOK");
    // Clearing an entry writes its keys with empty values; it does not drop them. Row 4 is entry
    // 5, and since its address and its title both differ from the saved ones, both sections
    // appear.
    QCOMPARE(iniBytes(), QByteArray("[URL]\r\nURL5=\r\n[TITLE]\r\nTITLE5=\r\n"));
    QCOMPARE(basQuorvel.g_Pages[5].Url, QString());
    QCOMPARE(basQuorvel.g_Pages[5].Title, QString());
    QVERIFY(!FormIni::Loaded());
}

void tst_FormIni::endGuards_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("otherButton");
    QTest::newRow("up on the first row") << 0 << "cmdUP" << "cmdDWN";
    QTest::newRow("down on the last row") << 19 << "cmdDWN" << "cmdUP";
}

void tst_FormIni::endGuards()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QString, otherButton);
    show();
    selectRow(row);
    const QStringList before = rows();
    // The button is still enabled at this moment, so the click does arrive. It finds no neighbour
    // in that direction, leaves the rows and the selection as they are and disables just the
    // button that was pressed.
    click(qPrintable(button));
    QCOMPARE(rows(), before);
    QCOMPARE(control<QListWidget>("lstURLLst")->currentRow(), row);
    QVERIFY(!control<QPushButton>(qPrintable(button))->isEnabled());
    QVERIFY(control<QPushButton>(qPrintable(otherButton))->isEnabled());

    // Choosing another row makes moving possible again.
    selectRow(row == 0 ? 1 : 18);
    QVERIFY(control<QPushButton>(qPrintable(button))->isEnabled());
}

void tst_FormIni::moves_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<QString>("movedRowText");
    // Rows 9 and 10 are where the labels change from Ctrl to Ctrl + Shift. A moved entry must take
    // the row form of its new place, with one tab instead of two.
    QTest::newRow("down from Ctrl + 0 to Ctrl + Shift + 1")
        << 9 << "cmdDWN" << 10 << "Ctrl + Shift + 1 \thttp://moved.test/";
    QTest::newRow("up from Ctrl + Shift + 1 to Ctrl + 0") << 10 << "cmdUP" << 9 << "Ctrl + 0\t \thttp://moved.test/";
    QTest::newRow("up onto the first row") << 1 << "cmdUP" << 0 << "Ctrl + 1\t \thttp://moved.test/";
}

void tst_FormIni::moves()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(int, newRow);
    QFETCH(QString, movedRowText);
    show();
    // An applied but unsaved entry moves; the shortcut labels stay with the rows.
    applyToRow(row, QStringLiteral("http://moved.test/"), QStringLiteral("動く"));
    click(qPrintable(button));
    const QStringList texts = rows();
    QCOMPARE(texts.at(newRow), movedRowText);
    // A move swaps two neighbours. Going from row 9 to row 10, the entry that was in row 10, entry
    // 11, must now be in row 9, which is savedEntry(newRow + 1).
    QVERIFY(texts.at(row).endsWith(QLatin1Char('\t') + savedEntry(newRow + 1).Url));
    // Selection and boxes follow the moved entry, so a second click would move the same entry
    // further.
    QCOMPARE(control<QListWidget>("lstURLLst")->currentRow(), newRow);
    QCOMPARE(control<QLineEdit>("txtURL")->text(), QStringLiteral("http://moved.test/"));
    QCOMPARE(control<QLineEdit>("txtTitle")->text(), QStringLiteral("動く"));
    // The move took place in the working copy; the saved table still has the old entry at the old
    // place.
    QCOMPARE(basQuorvel.g_Pages[row + 1].Url, savedEntry(row + 1).Url);
}

void tst_FormIni::okWithoutChangeWritesNothing()
{
    show();
    // Applying the values that are already there is no change either.
    applyToRow(2, basQuorvel.g_Pages[3].Url, basQuorvel.g_Pages[3].Title);
    click("cmdOK");
    // The file must not exist at all, since cmdOK writes only values that differ from the saved
    // ones and here there are none. An INI file with empty sections would fail too.
    QVERIFY(!QFile::exists(IniFilePath()));
    QVERIFY(!FormIni::Loaded());
    QVERIFY(messages().isEmpty());
}

void tst_FormIni::okWritesChangedKeysInOrder_data()
{
    QTest::addColumn<int>("urlRow");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("titleRow");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("bytes");
    // A row of -1 skips that edit. The expected title is in code page 932, where each of these
    // four characters takes two bytes, so eight bytes follow the equals sign.
    QTest::newRow("only the title of entry 5")
        << -1 << QString() << 4 << "新しい題" << QByteArray("[TITLE]\r\nTITLE5=\x90\x56\x82\xb5\x82\xa2\x91\xe8\r\n");
    // Keys are written entry by entry, not section by section. Entry 1 comes before entry 2, so
    // TITLE1 is written first and its section is created first; the [URL] section is then added
    // after it.
    QTest::newRow("TITLE1 goes before URL2")
        << 1 << "http://two.test/" << 0 << "t" << QByteArray("[TITLE]\r\nTITLE1=t\r\n[URL]\r\nURL2=http://two.test/\r\n");
    // A free entry can be filled by its address alone: its title stays empty as before, so no
    // TITLE19 is written.
    QTest::newRow("URL19 of a free entry")
        << 18 << "http://nineteen.test/" << -1 << QString() << QByteArray("[URL]\r\nURL19=http://nineteen.test/\r\n");
}

void tst_FormIni::okWritesChangedKeysInOrder()
{
    QFETCH(int, urlRow);
    QFETCH(QString, url);
    QFETCH(int, titleRow);
    QFETCH(QString, title);
    QFETCH(QByteArray, bytes);
    show();
    // The saved address is passed back unchanged, so the title is the one value of this entry that
    // differs. The next edit does the same the other way round.
    if (titleRow >= 0)
        applyToRow(titleRow, basQuorvel.g_Pages[titleRow + 1].Url, title);
    if (urlRow >= 0)
        applyToRow(urlRow, url, basQuorvel.g_Pages[urlRow + 1].Title);
    click("cmdOK");
    QCOMPARE(iniBytes(), bytes);
    if (titleRow >= 0)
        QCOMPARE(basQuorvel.g_Pages[titleRow + 1].Title, title);
    if (urlRow >= 0)
        QCOMPARE(basQuorvel.g_Pages[urlRow + 1].Url, url);
    QCOMPARE(basQuorvel.g_Pages[7].Url, savedEntry(7).Url);
}

void tst_FormIni::okTakesBackConvertedValues()
{
    show();
    // The two unusual characters take different ways. 한 is U+D55C, in UTF-8 the bytes ED 95 9C,
    // and the address stores them as %ED%95%9C without loss. The emoji has no such form in a title
    // and becomes a question mark.
    applyToRow(0, QStringLiteral("http://127.0.0.1/한"), QStringLiteral("題😀"));
    // Longer than a value reads back at the next start, but whole for this run.
    const QString longAddress = QStringLiteral("http://127.0.0.1/") + QString(150, u'a');
    // The fixed start has 17 characters, so this address is 167 characters long. It must be
    // written whole and must also stay whole in g_Pages.
    applyToRow(1, longAddress, basQuorvel.g_Pages[2].Title);
    click("cmdOK");
    QCOMPARE(basQuorvel.g_Pages[2].Url, longAddress);
    QVERIFY(iniBytes().contains("URL2=" + longAddress.toLatin1() + "\r\n"));
    // g_Pages holds what the file holds: the address in its ASCII form, the title with the
    // character that code page 932 lacks replaced, which the user was told about once.
    QCOMPARE(basQuorvel.g_Pages[1].Url, QStringLiteral("http://127.0.0.1/%ED%95%9C"));
    // One question mark stands for the emoji, although it takes two UTF-16 units in the QString.
    QCOMPARE(basQuorvel.g_Pages[1].Title, QStringLiteral("題?"));
    // Two entries were saved and one value was converted without loss, yet there is a single
    // message: the user is told about lost characters, not about the percent form of an address.
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log[0].kind, QStringLiteral("MsgBox"));
    QVERIFY(m_prompts->log[0].prompt.contains(QStringLiteral("Ctrl + 1")));
}

void tst_FormIni::okKeepsAnotherCopysNewerEntries_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("user keeps the other copy's entry") << false;
    QTest::newRow("user overwrites it") << true;
}

void tst_FormIni::okKeepsAnotherCopysNewerEntries()
{
    QFETCH(bool, overwrite);
    // The file as this copy read it at start.
    for (const qint16 n : {3, 5}) {
        QString value = basQuorvel.g_Pages[n].Url;
        // Puts entries 3 and 5 into the file with the values g_Pages has. From this common base, a
        // later difference in the file can be recognised as another copy's work.
        QVERIFY(WriteIniValue("URL", QStringLiteral("URL%1").arg(n), value, IniFilePath()));
    }
    show();
    // Entry 3 is now changed here and will be changed by the other copy as well, so it is in
    // conflict. Entry 5 will be changed by the other copy alone.
    applyToRow(2, QStringLiteral("http://mine.test/"), basQuorvel.g_Pages[3].Title);
    // Meanwhile another running copy stores entries 3 and 5.
    QProcess other;
    // The second writer is a real separate process, a helper program that stands beside the test
    // executable, so the change reaches this copy through the file and not through shared memory.
    other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/iniwriter"),
                {IniFilePath(), "URL", "1", "1", "URL3", "URL5"});
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);
    const QString theirs3 = ReadIniValue("URL", "URL3", kWholeValue, IniFilePath());
    const QString theirs5 = ReadIniValue("URL", "URL5", kWholeValue, IniFilePath());
    QVERIFY(theirs3.endsWith(":end"));

    // The one scripted answer belongs to the question about entry 3; true lets this copy's value
    // replace the newer one.
    m_prompts->cautionAnswers = {overwrite};
    click("cmdOK");
    QCOMPARE(m_prompts->log.size(), 1);
    QCOMPARE(m_prompts->log[0].kind, QStringLiteral("Caution"));
    QVERIFY(m_prompts->log[0].prompt.contains(QStringLiteral("Ctrl + 3")));
    // The prompt quotes the first 79 characters of the other copy's value followed by an ellipsis,
    // 80 characters in all.
    QVERIFY(m_prompts->log[0].prompt.contains(theirs3.left(79) + u'…'));
    // There is no question about entry 5, because taking over the newer value loses nothing the
    // user typed here.
    QVERIFY(!m_prompts->log[0].prompt.contains(QStringLiteral("Ctrl + 5")));
    // Whichever way the user decides, the file and g_Pages must end up with the same value.
    const QString kept = overwrite ? QStringLiteral("http://mine.test/") : theirs3;
    QCOMPARE(ReadIniValue("URL", "URL3", kWholeValue, IniFilePath()), kept);
    QCOMPARE(basQuorvel.g_Pages[3].Url, kept);
    // The entry this copy did not touch is taken in as the file holds it.
    QCOMPARE(ReadIniValue("URL", "URL5", kWholeValue, IniFilePath()), theirs5);
    QCOMPARE(basQuorvel.g_Pages[5].Url, theirs5);
}

void tst_FormIni::unstorableTitlesToldOnce()
{
    show();
    applyToRow(0, basQuorvel.g_Pages[1].Url, QStringLiteral("서울"));
    // The wave dash U+301C is stored as the similar full-width tilde U+FF5E. The text stays
    // readable, so this entry must not be listed in the message, unlike the two whose characters
    // turn into question marks.
    applyToRow(4, basQuorvel.g_Pages[5].Url, QStringLiteral("a〜b"));
    applyToRow(11, basQuorvel.g_Pages[12].Url, QStringLiteral("😀"));
    click("cmdOK");
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages()[0].startsWith(QStringLiteral("MsgBox:")));
    // The line break after the label shows that the message lists one entry per line; the last
    // entry has none after it. Row 11 is entry 12, hence Ctrl + Shift + 2 at the end.
    QVERIFY(messages()[0].contains(QStringLiteral("Ctrl + 1\n")));
    QVERIFY(!messages()[0].contains(QStringLiteral("Ctrl + 5")));
    QVERIFY(messages()[0].endsWith(QStringLiteral("Ctrl + Shift + 2")));
    QCOMPARE(basQuorvel.g_Pages[1].Title, QStringLiteral("??"));
    QCOMPARE(basQuorvel.g_Pages[5].Title, QStringLiteral("a～b"));
}

void tst_FormIni::cancelKeepsEverything()
{
    FormIni *dialog = show();
    applyToRow(3, QStringLiteral("http://four.test/"), QStringLiteral("四"));
    selectRow(0);
    // A click that cannot move anything, made to put cmdUP into its disabled state. That state is
    // part of what must still be there after the dialog is hidden and shown again.
    click("cmdUP");
    // Typed but not applied with cmdChg, so it belongs to the boxes and not to the working copy.
    control<QLineEdit>("txtTitle")->setText(QStringLiteral("未適用"));
    const QStringList before = rows();
    click("cmdEXIT");
    QVERIFY(!dialog->isVisible());
    // cmdEXIT hides the dialog and keeps it loaded. The working copy therefore survives, while
    // neither the file nor g_Pages has taken anything from it.
    QCOMPARE(FormIni::Loaded(), dialog);
    QVERIFY(!QFile::exists(IniFilePath()));
    QCOMPARE(basQuorvel.g_Pages[4].Url, savedEntry(4).Url);

    QCOMPARE(show(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(rows(), before);
    QCOMPARE(control<QListWidget>("lstURLLst")->currentRow(), 0);
    QCOMPARE(control<QLineEdit>("txtTitle")->text(), QStringLiteral("未適用"));
    QVERIFY(!control<QPushButton>("cmdUP")->isEnabled());

    // Showing it while shown changes nothing either.
    QCOMPARE(show(), dialog);
    QCOMPARE(rows(), before);

    click("cmdOK");
    QCOMPARE(basQuorvel.g_Pages[4].Url, QStringLiteral("http://four.test/"));
    // The edit applied before cmdEXIT is saved by the later cmdOK, as row 3 is entry 4. The
    // unapplied title in the box for row 0 is not, so no TITLE1 appears.
    QCOMPARE(iniBytes(), QByteArray("[URL]\r\nURL4=http://four.test/\r\n[TITLE]\r\nTITLE4=\x8e\x6c\r\n"));
}

void tst_FormIni::doubleClickOpensWorkingCopyAddress_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("opened");
    QTest::newRow("unsaved edit") << 5 << true << "http://edited.test/";
    QTest::newRow("free entry") << 18 << false << "";
}

void tst_FormIni::doubleClickOpensWorkingCopyAddress()
{
    QFETCH(int, row);
    QFETCH(bool, edit);
    QFETCH(QString, opened);
    // A QPointer becomes null when its object is destroyed, which lets the end of the test prove
    // that the dialog was deleted and not just hidden.
    QPointer<FormIni> dialog(show());
    if (edit)
        applyToRow(row, opened, QStringLiteral("編集"));
    // A double-click as the platform delivers it: a first click, then the double-click.
    selectRow(row);
    auto *list = control<QListWidget>("lstURLLst");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());

    const QList<frmBrowser *> windows = m_fixture->Windows();
    // The first click and the double-click together open one window, not two.
    QCOMPARE(windows.size(), 1);
    // The address comes from the working copy, so an applied edit is opened although it was not
    // saved. A free entry opens a window with an empty address.
    QCOMPARE(windows.first()->StartingAddress, opened);
    QVERIFY(!FormIni::Loaded());
    QVERIFY(!QFile::exists(IniFilePath()));
    // Unlike cmdEXIT, a double-click unloads the dialog and drops its working copy. The edit is
    // thus gone from the next showing, which starts again from g_Pages.
    QCOMPARE(basQuorvel.g_Pages[row + 1].Url, savedEntry(row + 1).Url);
    unloadNow();
    QVERIFY(!dialog);

    show();
    QCOMPARE(rows().at(5), QStringLiteral("Ctrl + 6\t \thttp://127.0.0.1/p6"));
}

void tst_FormIni::modeChangeReplacesUnappliedText()
{
    show();
    selectRow(7);
    control<QLineEdit>("txtURL")->setText(QStringLiteral("typed"));
    control<QLineEdit>("txtTitle")->setText(QStringLiteral("入力"));
    // Changing the mode rebuilds the rows and fills both boxes again from the current entry. The
    // typed texts are replaced, while row 7 remains the current one.
    click("optMode1");
    QCOMPARE(basQuorvel.g_ShowTitles, qint16(1));
    QCOMPARE(control<QListWidget>("lstURLLst")->currentRow(), 7);
    QCOMPARE(control<QLineEdit>("txtURL")->text(), savedEntry(8).Url);
    QCOMPARE(control<QLineEdit>("txtTitle")->text(), savedEntry(8).Title);
    QCOMPARE(rows().at(7), QStringLiteral("Ctrl + 8\t \tページ8"));
    click("optMode0");
    QCOMPARE(basQuorvel.g_ShowTitles, qint16(0));
    QCOMPARE(rows().at(7), QStringLiteral("Ctrl + 8\t \thttp://127.0.0.1/p8"));
}

void tst_FormIni::modeIsKeptAfterCancel()
{
    show();
    click("optMode1");
    click("cmdEXIT");
    // The mode goes straight into g_ShowTitles when the button is clicked, so cancelling does not
    // take it back.
    QCOMPARE(basQuorvel.g_ShowTitles, qint16(1));
    // The dialog is merely hidden after cmdEXIT. Deleting it makes the next showing build a new
    // one, whose checked button must then come from g_ShowTitles.
    delete FormIni::Loaded();
    show();
    QVERIFY(control<QRadioButton>("optMode1")->isChecked());
    QVERIFY(!QFile::exists(IniFilePath()));
}

void tst_FormIni::addCurrentPage_data()
{
    QTest::addColumn<QString>("capturedUrl");
    QTest::addColumn<QString>("capturedTitle");
    QTest::newRow("before any capture") << QString() << QString();
    QTest::newRow("after a capture") << "http://127.0.0.1/now" << "今のページ - Quorvel - ";
}

void tst_FormIni::addCurrentPage()
{
    QFETCH(QString, capturedUrl);
    QFETCH(QString, capturedTitle);
    show();
    selectRow(2);
    const QStringList before = rows();
    // The values current at the click count, not those when the dialog opened.
    basQuorvel.g_CapturedUrl = capturedUrl;
    basQuorvel.g_CapturedTitle = capturedTitle;
    click("cmdNOW");
    // Both values are taken over as captured, the title with its trailing separator and space
    // included.
    QCOMPARE(control<QLineEdit>("txtURL")->text(), capturedUrl);
    QCOMPARE(control<QLineEdit>("txtTitle")->text(), capturedTitle);
    // cmdNOW fills the boxes and stops there; it takes cmdChg to bring the values into the row.
    QCOMPARE(rows(), before);
    // This mode is already the chosen one, but clicking it again still reloads the boxes, which
    // shows that entry 3 itself was not changed.
    click("optMode0");
    QCOMPARE(control<QLineEdit>("txtURL")->text(), savedEntry(3).Url);
}

void tst_FormIni::writeFailureToldOnce_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("folderInPlaceOfFile");
    // Relative names are inside the test's folder.
    QTest::newRow("missing folder") << "missing" << false;
    QTest::newRow("read-only folder, for root too") << "/proc" << false;
    QTest::newRow("a folder in place of the file") << "blocked" << true;
}

void tst_FormIni::writeFailureToldOnce()
{
    QFETCH(QString, folder);
    QFETCH(bool, folderInPlaceOfFile);
    // absoluteFilePath leaves an absolute name as it is, so the second case really points to that
    // system folder, while the other names end up below the fixture's folder. IniFilePath follows
    // g_AppDir from here on.
    basQuorvel.g_AppDir = AppDirFromPath(QDir(m_fixture->dir.path()).absoluteFilePath(folder));
    if (folderInPlaceOfFile)
        QVERIFY(QDir().mkpath(IniFilePath()));
    show();
    // Two rows with two changed values each make four keys to write. All of them fail, and the
    // user must still get one message and not four.
    applyToRow(0, QStringLiteral("http://one.test/"), QStringLiteral("一"));
    applyToRow(1, QStringLiteral("http://two.test/"), QStringLiteral("二"));
    click("cmdOK");
    const QStringList told = messages();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QLatin1String("MsgBox:")) && told.first().contains(IniFilePath()),
             qPrintable(told.first()));
    // A failed write does not undo the edit: g_Pages has the new values for the rest of the run,
    // and the dialog closes as usual.
    QCOMPARE(basQuorvel.g_Pages[1].Url, QStringLiteral("http://one.test/"));
    QCOMPARE(basQuorvel.g_Pages[2].Title, QStringLiteral("二"));
    QVERIFY(!FormIni::Loaded());
}

void tst_FormIni::enterOnModeButtonFocusesList_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The rows vary both the key and the modifiers, because the main Enter key and the one on the
    // keypad have different key codes.
    QTest::newRow("Enter") << "optMode0" << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Enter") << "optMode1" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+Enter")
        << "optMode0" << int(Qt::Key_Return) << (Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("keypad Enter") << "optMode1" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void tst_FormIni::enterOnModeButtonFocusesList()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    FormIni *dialog = show();
    // Keyboard focus is real only in an active window. Without the wait, focusWidget() could still
    // be null or belong to another window.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *mode = control<QRadioButton>(qPrintable(button));
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key(key), modifiers);
    QCOMPARE(QApplication::focusWidget(), control<QListWidget>("lstURLLst"));
    QVERIFY(dialog->isVisible());
}

void tst_FormIni::enterAndEscPressNothing()
{
    FormIni *dialog = show();
    // Gives cmdOK something to save. If one of the keys pressed it, the file would appear and the
    // dialog would unload; a pressed cmdEXIT would show as a hidden dialog.
    applyToRow(0, QStringLiteral("http://changed.test/"), basQuorvel.g_Pages[1].Title);
    // The two buttons are included on purpose: even with the focus on cmdOK, Enter must not press
    // it.
    for (const char *name : {"txtURL", "lstURLLst", "cmdOK", "cmdEXIT"}) {
        auto *w = control<QWidget>(name);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY2(dialog->isVisible(), name);
        QCOMPARE(FormIni::Loaded(), dialog);
    }
    QVERIFY(!QFile::exists(IniFilePath()));
}

void tst_FormIni::enteringTextBoxSelectsAll_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::newRow("address by tab") << "txtURL" << Qt::TabFocusReason;
    QTest::newRow("title by mouse") << "txtTitle" << Qt::MouseFocusReason;
}

void tst_FormIni::enteringTextBoxSelectsAll()
{
    QFETCH(QString, box);
    QFETCH(Qt::FocusReason, reason);
    FormIni *dialog = show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *edit = control<QLineEdit>(qPrintable(box));
    edit->setFocus(reason);
    // Polled, since the selection may be made only after the focus event has been handled.
    QTRY_COMPARE(edit->selectedText(), edit->text());
    // Guards the comparison above, which two empty strings would satisfy as well.
    QVERIFY(!edit->text().isEmpty());
}

void tst_FormIni::ctrlClickKeepsRowSelected()
{
    show();
    selectRow(3);
    auto *list = control<QListWidget>("lstURLLst");
    // In Qt lists with extended selection, Ctrl and a click on a selected row deselects it. Here
    // the row must stay selected, so that there is still a row for the boxes to belong to.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(3)).center());
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->currentRow(), 3);
}

void tst_FormIni::tabOrder_data()
{
    QTest::addColumn<qint16>("mode");
    QTest::addColumn<QString>("checkedButton");
    QTest::newRow("addresses") << qint16(0) << "optMode0";
    QTest::newRow("titles") << qint16(1) << "optMode1";
}

void tst_FormIni::tabOrder()
{
    QFETCH(qint16, mode);
    QFETCH(QString, checkedButton);
    basQuorvel.g_ShowTitles = mode;
    FormIni *dialog = show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    control<QWidget>(qPrintable(checkedButton))->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int i = 0; i < 10; ++i) {
        // The name is noted before Tab is pressed, so the first entry is the starting button and
        // ten rounds list ten controls.
        reached << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Of the two mode buttons Tab visits one only, as in any radio group.
    const QStringList expected = {checkedButton, QStringLiteral("lstURLLst"), QStringLiteral("txtURL"),
                                  QStringLiteral("txtTitle"), QStringLiteral("cmdChg"), QStringLiteral("cmdNOW"),
                                  QStringLiteral("cmdUP"), QStringLiteral("cmdDWN"), QStringLiteral("cmdOK"),
                                  QStringLiteral("cmdEXIT")};
    // After the tenth Tab the focus has gone round to the mode buttons again. Either one is
    // accepted here, while the list above fixes the order in between.
    QVERIFY(QApplication::focusWidget()->objectName().startsWith(QLatin1String("optMode")));
    QCOMPARE(reached, expected);
}

QUORVEL_TEST_MAIN(tst_FormIni)
#include "tst_formini.moc"

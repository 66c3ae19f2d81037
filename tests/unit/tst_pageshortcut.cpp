// The one rule between registered pages and their shortcuts, as the keys, the launcher, the
// list editor and the start page use it.

#include "app/pageshortcut.h"

#include <QtTest>

// Checks the way from a digit key, with or without Shift, to a page number, and from that page
// number back to the label shown for it. Both directions share one table, so a change to one side
// alone makes a row fail. A second table holds shortcut numbers that belong to no page.
class tst_PageShortcut : public QObject {
    Q_OBJECT
private slots:
    void digitKeyOpensItsPage_data();
    void digitKeyOpensItsPage();
    void numbersOutsideTheShortcutsOpenNothing_data();
    void numbersOutsideTheShortcutsOpenNothing();
};

void tst_PageShortcut::digitKeyOpensItsPage_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<bool>("withShift");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label");
    QTest::newRow("Ctrl + 1") << 1 << false << 1 << "Ctrl + 1";
    QTest::newRow("Ctrl + 9") << 9 << false << 9 << "Ctrl + 9";
    // Digit 0 counts as ten, not as zero, so it follows 9: page 10 alone and page 20 with Shift.
    QTest::newRow("Ctrl + 0 is the tenth") << 0 << false << 10 << "Ctrl + 0";
    QTest::newRow("Ctrl + Shift + 1") << 1 << true << 11 << "Ctrl + Shift + 1";
    QTest::newRow("Ctrl + Shift + 9") << 9 << true << 19 << "Ctrl + Shift + 9";
    QTest::newRow("Ctrl + Shift + 0 is the twentieth") << 0 << true << 20 << "Ctrl + Shift + 0";
}

void tst_PageShortcut::digitKeyOpensItsPage()
{
    QFETCH(int, digit);
    QFETCH(bool, withShift);
    QFETCH(int, page);
    QFETCH(QString, label);
    QCOMPARE(PageOfShortcut(ShortcutNumber(digit, withShift)), qint16(page));
    QCOMPARE(ShortcutLabel(qint16(page)), label);
}

void tst_PageShortcut::numbersOutsideTheShortcutsOpenNothing_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("-1") << -1;
    // Page 20 exists but shortcut number 20 opens nothing, so the two numberings must not be mixed
    // up.
    QTest::newRow("20") << 20;
    QTest::newRow("most negative") << int(std::numeric_limits<qint16>::min());
}

void tst_PageShortcut::numbersOutsideTheShortcutsOpenNothing()
{
    QFETCH(int, number);
    // Pages count from 1, which leaves 0 free to mean no page.
    QCOMPARE(PageOfShortcut(qint16(number)), qint16(0));
}

QTEST_MAIN(tst_PageShortcut)
#include "tst_pageshortcut.moc"

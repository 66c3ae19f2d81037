// The about dialog: its texts, the ways to close it, and its link.

#include "about/frmappinfo.h"
#include "app/basquorvel.h"
#include "browser/window/frmbrowser.h"
#include "browserfixture.h"
#include "frame/frmmain.h"
#include "frame/launcher.h"
#include "platform/twips.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

// Checks the about dialog in two ways. Most tests build frmAppInfo on the stack with the fixture's
// frame as parent, then read its labels or send it keys and clicks. The last two go through
// ShowAppInfo, which returns once the dialog is closed, so their work on the dialog is queued on a
// zero timer beforehand and the findings come back in captured locals. QtTest pairs a test slot
// with its _data slot by name and runs init() and cleanup() around each row, so the rows do not
// share a frame.
class tst_frmAppInfo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void versionCaption_data();
    void versionCaption();
    void texts();
    void linkLooksLikeALink();
    void keysClose_data();
    void keysClose();
    void clicks_data();
    void clicks();
    void linkOpensOneWindow();
    void shownModalOverTheFrame();

private:
    std::unique_ptr<BrowserFixture> m_fixture;
};

void tst_frmAppInfo::init()
{
    // The assignment would build the new fixture before dropping an old one, so cleanup() has to
    // empty the pointer first or two frames would overlap.
    m_fixture = std::make_unique<BrowserFixture>();
}

void tst_frmAppInfo::cleanup()
{
    m_fixture.reset();
}

void tst_frmAppInfo::versionCaption_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("caption");
    QTest::newRow("this release") << 1 << 1 << 0 << "Quorvel Ver 1.1.0";
    // Guards against treating the parts as a decimal number: 1, 10, 0 must not shrink to 1.1.0,
    // the caption of the row above.
    QTest::newRow("two-digit minor") << 1 << 10 << 0 << "Quorvel Ver 1.10.0";
    QTest::newRow("zeros") << 0 << 0 << 0 << "Quorvel Ver 0.0.0";
}

void tst_frmAppInfo::versionCaption()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(QString, caption);
    QCOMPARE(VersionCaption(major, minor, patch), caption);
}

void tst_frmAppInfo::texts()
{
    frmAppInfo dialog(m_fixture->frame);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quorvelについて"));
    // Without a close button in the title bar, the dialog is left by the keys and clicks tested
    // further down.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(dialog.geometry(), Twips::toPixels(2340, 1932, 5580, 2544));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
             QStringLiteral("Quorvel Ver ") + QCoreApplication::applicationVersion());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblDisclaimer"))->text(),
             QStringLiteral("Copyright (C) " QUORVEL_COPYRIGHT_YEARS " " QUORVEL_MAKER_NAME));
    const QString description = dialog.findChild<QLabel *>(QStringLiteral("lblDescription"))->text();
    QVERIFY(description.startsWith(QStringLiteral("説明：")));
    QVERIFY(description.contains(QStringLiteral("マルチウィンドウブラウザ")));
    const QString requirements = dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text();
    QVERIFY(requirements.startsWith(QStringLiteral("動作：")));
    // The expected numbers come from the Qt headers this test is compiled with, so a Qt upgrade
    // needs no edit here.
    QVERIFY(requirements.contains(QStringLiteral("Qt WebEngine %1.%2").arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR)));
    QVERIFY(!requirements.contains(QStringLiteral("Internet Explorer")));
    // Every text fits in its label.
    for (const char *name : {"lblVersion", "lblDisclaimer", "lblDescription", "Label2"}) {
        auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
    }
}

void tst_frmAppInfo::linkLooksLikeALink()
{
    frmAppInfo dialog(m_fixture->frame);
    auto *link = dialog.findChild<QLabel *>(QStringLiteral("Label1"));
    QCOMPARE(link->text(), QStringLiteral(QUORVEL_MAKER_URL));
    QCOMPARE(link->toolTip(), QStringLiteral(QUORVEL_MAKER_SHORT_NAME "のホームページへ"));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(link->font().underline());
    QCOMPARE(link->font().pointSize(), 9);
    // The position alone is compared, so the width and height passed in are zero.
    QCOMPARE(link->pos(), Twips::toPixels(780, 1800, 0, 0).topLeft());
    QVERIFY(link->fontMetrics().horizontalAdvance(link->text()) <= link->width());
}

void tst_frmAppInfo::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("focusOnButton");
    QTest::newRow("Enter on OK") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Esc on OK") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Enter on the dialog") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    // The main Enter and the keypad Enter are different keys in Qt, Key_Return and Key_Enter, so
    // handling one does not cover the other.
    QTest::newRow("keypad Enter on the dialog") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                                << false;
    QTest::newRow("Esc on the dialog") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
}

void tst_frmAppInfo::keysClose()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, focusOnButton);
    frmAppInfo dialog(m_fixture->frame);
    dialog.show();
    // Keyboard focus takes effect in the active window, so the setFocus() calls below need the
    // dialog to be active first.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget *target = &dialog;
    if (focusOnButton) {
        target = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"));
        target->setFocus();
    } else {
        dialog.setFocus();
    }
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // The dialog is a local variable, so closing must hide it without deleting it; it is still
    // read here.
    QVERIFY(!dialog.isVisible());
}

void tst_frmAppInfo::clicks_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("closes");
    QTest::newRow("background") << QString() << true;
    QTest::newRow("icon") << "picIcon" << false;
    QTest::newRow("version") << "lblVersion" << false;
    QTest::newRow("copyright") << "lblDisclaimer" << false;
    QTest::newRow("description") << "lblDescription" << false;
    QTest::newRow("requirements") << "Label2" << false;
}

void tst_frmAppInfo::clicks()
{
    QFETCH(QString, control);
    QFETCH(bool, closes);
    frmAppInfo dialog(m_fixture->frame);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPoint at = Twips::toPixels(300, 2300, 0, 0).topLeft(); // below the icon, left of the link
    if (!control.isEmpty()) {
        QWidget *child = dialog.findChild<QWidget *>(control);
        at = child->geometry().center();
    }
    // Proves the point before it is used: childAt() must find the named control there, or no child
    // for the background, whose row has an empty name. Otherwise a moved label could let the click
    // land elsewhere unnoticed.
    QCOMPARE(dialog.childAt(at) ? dialog.childAt(at)->objectName() : QString(), control);
    // Sent to the native window rather than to the label, so that Qt picks the child and passes an
    // ignored click on to the dialog, as with a real mouse.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(dialog.isVisible(), !closes);
    QCOMPARE(m_fixture->Windows().size(), 0);
}

void tst_frmAppInfo::linkOpensOneWindow()
{
    // A known address in slot 1, so that the last check can show the slot is untouched by opening
    // the maker's page.
    basQuorvel.g_Pages[1].Url = QStringLiteral("http://127.0.0.1/one");
    // Through the frame's way of showing it, which connects the link's request.
    bool closed = false;
    // Has to be queued before ShowAppInfo(), which blocks; the dialog's own event loop then runs
    // the lambda.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmAppInfo *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *link = dialog->findChild<QLabel *>(QStringLiteral("Label1"));
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, link->geometry().center());
        closed = !dialog->isVisible();
        // If the click did not close the dialog, it is closed here, so that the test fails at
        // QVERIFY(closed) instead of hanging in ShowAppInfo().
        if (!closed)
            dialog->reject();
    });
    ShowAppInfo(m_fixture->frame);
    QVERIFY(closed);
    const QList<frmBrowser *> windows = m_fixture->Windows();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->StartingAddress, QStringLiteral(QUORVEL_MAKER_URL));
    QCOMPARE(basQuorvel.g_Pages[1].Url, QStringLiteral("http://127.0.0.1/one"));
}

void tst_frmAppInfo::shownModalOverTheFrame()
{
    QWidget *seenOwner = nullptr;
    bool seenModal = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        seenOwner = dialog->parentWidget();
        seenModal = dialog->isModal();
        // Ends the modal loop. Owner and modality are read before this, while the dialog is still
        // open.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ShowAppInfo(m_fixture->frame);
    QCOMPARE(seenOwner, m_fixture->frame);
    QVERIFY(seenModal);
    // Each showing is a dialog of its own, gone once closed.
    QVERIFY(!m_fixture->frame->findChild<frmAppInfo *>());
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included below, after
// the class.
QUORVEL_TEST_MAIN(tst_frmAppInfo)
#include "tst_frmappinfo.moc"

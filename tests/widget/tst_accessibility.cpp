// What a screen reader and a keyboard user meet: every control of every window and dialog has
// an accessible name and a role, and can be reached with Tab.

#include "about/frmappinfo.h"
#include "browser/downloads/downloadlist.h"
#include "browser/window/findbar.h"
#include "browser/window/frmbrowser.h"
#include "browser/engine/javascriptdialog.h"
#include "browserfixture.h"
#include "frame/frmmain.h"
#include "frame/internetoptions.h"
#include "frame/launcher.h"
#include "pagelist/formini.h"
#include "platform/authdialog.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaEnum>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

enum class Window { Frame, NarrowFrame, FindBar, PageList, About, InternetOptions, Downloads, SignIn, PageDialog };

bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
        return true;
    default:
        return false;
    }
}

QString roleName(QAccessible::Role role)
{
    const char *key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role);
}

// Interactive elements without a name, each as the path of roles (and names) that leads to it.
// Closed menus are walked too: their items are what the menu bar offers.
void collectUnnamed(QAccessibleInterface *iface, const QString &path, QStringList &unnamed, int depth = 0)
{
    QVERIFY(depth < 40);
    if (!iface || !iface->isValid())
        return;
    const QAccessible::Role role = iface->role();
    const bool inMenu = role == QAccessible::PopupMenu || role == QAccessible::MenuItem;
    if (iface->state().invisible && !inMenu)
        return;
    const QString name = iface->text(QAccessible::Name);
    QString here = path + u'/' + roleName(role);
    if (!name.isEmpty())
        here += QStringLiteral("「%1」").arg(name.left(20));
    if (isInteractive(role) && name.trimmed().isEmpty())
        unnamed << here + u' ' + (iface->object() ? iface->object()->objectName() : QString());
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), here, unnamed, depth + 1);
}

QStringList unnamedIn(QWidget *window)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), QString(), unnamed);
    for (QMenu *menu : window->findChildren<QMenu *>())
        collectUnnamed(QAccessible::queryAccessibleInterface(menu), QStringLiteral("menu"), unnamed);
    return unnamed;
}

// Controls the user works with; Qt's own helpers (scroll area corners, extension arrows)
// and the menu bar, which is reached with Alt and F10, stand aside.
bool isControl(QWidget *w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QMenuBar *>(w->parentWidget()))
        return false;
    if (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractItemView *>(w->parentWidget()))
        return false; // a combo box's line edit and list, a table's headers: the box or table takes the focus
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
        || qobject_cast<QAbstractItemView *>(w);
}

} // namespace

class tst_accessibility : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyControlHasANameAndRole_data();
    void everyControlHasANameAndRole();
    void everyControlIsReachedByTab_data();
    void everyControlIsReachedByTab();
    void toolButtonsAreNamedByTheirToolTips();
    void addressBoxIsNamedByItsLabel();
    void statusPanelsSayWhatTheyShow();
    void browserWindowIsNamedByItsCaption_data();
    void browserWindowIsNamedByItsCaption();

private:
    void addWindowData();
    QWidget *open(Window which);

    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<QWidget> m_dialog;
};

void tst_accessibility::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
}

void tst_accessibility::cleanup()
{
    m_dialog.reset();
    delete FormIni::Loaded();
    m_fixture.reset();
}

void tst_accessibility::addWindowData()
{
    QTest::addColumn<Window>("which");
    QTest::newRow("frame with browser windows") << Window::Frame;
    QTest::newRow("narrow frame with narrow browser windows") << Window::NarrowFrame;
    QTest::newRow("browser window with its find bar") << Window::FindBar;
    QTest::newRow("page list editor") << Window::PageList;
    QTest::newRow("about dialog") << Window::About;
    QTest::newRow("internet options") << Window::InternetOptions;
    QTest::newRow("downloads list") << Window::Downloads;
    QTest::newRow("sign-in box") << Window::SignIn;
    QTest::newRow("page's dialog over its window") << Window::PageDialog;
}

QWidget *tst_accessibility::open(Window which)
{
    QWidget *window = nullptr;
    switch (which) {
    case Window::Frame:
    case Window::NarrowFrame:
    case Window::FindBar:
        OpenFirstBrowserWindow();
        OpenBrowserWindow(QStringLiteral("http://127.0.0.1/second"));
        // Every window-list entry exists while the menu is open.
        QMetaObject::invokeMethod(m_fixture->frame->findChild<QMenu *>(QStringLiteral("mnuWindow")), "aboutToShow");
        window = m_fixture->frame;
        if (which == Window::NarrowFrame) {
            // Too narrow for the toolbars: the buttons that do not fit go behind the extension arrow.
            window->resize(260, 420);
            for (frmBrowser *browser : m_fixture->Windows())
                browser->subWindow()->resize(150, 300);
        }
        if (which == Window::FindBar) {
            frmBrowser *browser = m_fixture->Windows().constLast();
            QTest::keyClick(browser->cboAddress, Qt::Key_F, Qt::ControlModifier);
            if (!browser->picFind->isVisibleTo(window))
                return nullptr;
        }
        break;
    case Window::PageList:
        ShowFormIni();
        window = FormIni::Loaded();
        break;
    case Window::About:
        m_dialog = std::make_unique<frmAppInfo>(m_fixture->frame);
        window = m_dialog.get();
        break;
    case Window::InternetOptions:
        m_dialog = std::make_unique<InternetOptions>(m_fixture->frame);
        window = m_dialog.get();
        break;
    case Window::Downloads:
        ShowDownloadList(m_fixture->frame);
        window = m_fixture->frame->findChild<DownloadList *>();
        break;
    case Window::SignIn:
        m_dialog = std::make_unique<AuthDialog>(QStringLiteral("http://127.0.0.1"), QStringLiteral("社内"),
                                                m_fixture->frame);
        window = m_dialog.get();
        break;
    case Window::PageDialog: {
        OpenFirstBrowserWindow();
        frmBrowser *browser = m_fixture->Windows().constFirst();
        window = new JavaScriptDialog(JavaScriptDialog::Prompt, QUrl(QStringLiteral("http://127.0.0.1/")),
                                      QStringLiteral("お名前"), QString(), true, browser);
        break;
    }
    }
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("the window was not exposed");
    return window;
}

void tst_accessibility::everyControlHasANameAndRole_data()
{
    addWindowData();
}

void tst_accessibility::everyControlHasANameAndRole()
{
    QFETCH(Window, which);
    QWidget *window = open(which);
    QVERIFY(window);
    QVERIFY(!QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name).isEmpty());
    if (which == Window::NarrowFrame) {
        const QList<QToolButton *> arrows = window->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(std::any_of(arrows.begin(), arrows.end(), [](const QToolButton *arrow) { return arrow->isVisible(); }));
    }
    const QStringList unnamed = unnamedIn(window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
}

void tst_accessibility::everyControlIsReachedByTab_data()
{
    addWindowData();
}

void tst_accessibility::everyControlIsReachedByTab()
{
    QFETCH(Window, which);
    QWidget *window = open(which);
    QVERIFY(window);
    // The controls that Tab visits, following the window's focus chain once round.
    QSet<QWidget *> reached;
    QWidget *w = window;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            reached.insert(w);
        w = w->nextInFocusChain();
    } while (w && w != window);

    // Tab stops at the checked option of a group; the arrow keys go on from there.
    const auto reachedThroughGroup = [&reached](QWidget *control) {
        const auto *option = qobject_cast<QRadioButton *>(control);
        return option && option->group() && option->group()->exclusive()
            && reached.contains(option->group()->checkedButton());
    };
    QStringList missed;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        QWidget *proxied = control->focusProxy() ? control->focusProxy() : control;
        if (isControl(control) && control->isVisibleTo(window) && control->isEnabled()
            && !reached.contains(proxied) && !reachedThroughGroup(control)) {
            missed << QStringLiteral("%1 %2").arg(QString::fromLatin1(control->metaObject()->className()),
                                                   control->objectName() + u' '
                                                       + control->toolTip());
        }
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(u'\n')));
}

void tst_accessibility::toolButtonsAreNamedByTheirToolTips()
{
    open(Window::Frame);
    int buttons = 0;
    for (QToolBar *bar : m_fixture->frame->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget *button = bar->widgetForAction(action);
            QVERIFY(button);
            ++buttons;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(iface->role(), QAccessible::PushButton);
            QCOMPARE(iface->text(QAccessible::Name), action->toolTip());
        }
    }
    // The frame's eight and six in each of the two browser windows.
    QCOMPARE(buttons, 8 + 2 * 6);
}

void tst_accessibility::addressBoxIsNamedByItsLabel()
{
    open(Window::Frame);
    frmBrowser *browser = m_fixture->Windows().constFirst();
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(browser->cboAddress);
    QCOMPARE(box->role(), QAccessible::ComboBox);
    // On Linux a combo box's name is its text; the label comes as a relation, as Orca reads it.
    const auto labels = box->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("ｱﾄﾞﾚｽ(D):"));
    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(browser->cboAddress->lineEdit());
    QCOMPARE(edit->role(), QAccessible::EditableText);
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("ｱﾄﾞﾚｽ"));
    QCOMPARE(edit->text(QAccessible::Value), QStringLiteral("http://"));
}

void tst_accessibility::statusPanelsSayWhatTheyShow()
{
    open(Window::Frame);
    frmBrowser *browser = m_fixture->Windows().constFirst();
    browser->Panel(2)->setText(QStringLiteral("42%"));
    const QString descriptions[] = {QStringLiteral("ステータス"), QStringLiteral("進行状況"), QStringLiteral("時刻")};
    for (int i = 1; i <= 3; ++i) {
        QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(browser->Panel(i));
        // The name is what the panel shows, so a reader reads the status bar's contents.
        QCOMPARE(panel->text(QAccessible::Name), browser->Panel(i)->text());
        QCOMPARE(panel->text(QAccessible::Description), descriptions[i - 1]);
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(browser->stsBrwBar)->role(), QAccessible::StatusBar);
}

void tst_accessibility::browserWindowIsNamedByItsCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("page name") << QStringLiteral("ニュース - Quorvel - ");
    QTest::newRow("loading") << QStringLiteral(" Loading...  - Quorvel - ");
    QTest::newRow("suffix alone") << QStringLiteral(" - Quorvel - ");
}

void tst_accessibility::browserWindowIsNamedByItsCaption()
{
    QFETCH(QString, caption);
    open(Window::Frame);
    frmBrowser *browser = m_fixture->Windows().constLast();
    browser->SetCaption(QStringLiteral("前の頁 - Quorvel - "));
    browser->SetCaption(caption);
    QCOMPARE(QAccessible::queryAccessibleInterface(browser)->text(QAccessible::Name), caption);
    QCOMPARE(QAccessible::queryAccessibleInterface(browser->subWindow())->text(QAccessible::Name), caption);
}

QUORVEL_TEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"

#include "frame/frmmain.h"

#include "browser/frmbrowser.h"
#include "frame/placement.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral(" - Quorvel - "));
    setWindowIcon(QIcon(QStringLiteral(":/quorvel.svg")));
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);
}

void frmMain::Load()
{
    RestorePlacement();
    OpenFirstBrowserWindow();
}

void frmMain::RestorePlacement()
{
    const Placement::Values v = Placement::Read();
    move(Twips::toPixels(v.left), Twips::toPixels(v.top));
    resize(Twips::toPixels(v.width), Twips::toPixels(v.height));
}

void frmMain::SavePlacement()
{
    const QRect outer = frameGeometry();
    Placement::Values v;
    v.left = static_cast<float>(Twips::fromPixels(outer.x()));
    v.top = static_cast<float>(Twips::fromPixels(outer.y()));
    v.width = static_cast<float>(Twips::fromPixels(outer.width()));
    v.height = static_cast<float>(Twips::fromPixels(outer.height()));
    Placement::Write(v);
}

QMdiSubWindow *frmMain::AddChild(QWidget *child)
{
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // First size: the child's design size, kept inside the workspace.
    const QSize wanted = child->sizeHint().isValid() ? child->sizeHint() : QSize(480, 360);
    const QSize room = m_mdiArea->viewport()->size();
    sub->resize(room.isEmpty() ? wanted : wanted.boundedTo(room));
    return sub;
}

frmBrowser *frmMain::ActiveBrowser() const
{
    // currentSubWindow, unlike activeSubWindow, stays set while a dialog has the focus.
    QMdiSubWindow *sub = m_mdiArea->currentSubWindow();
    return sub ? AsBrowser(sub->widget()) : nullptr;
}

QList<frmBrowser *> frmMain::BrowserWindows() const
{
    QList<frmBrowser *> list;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (frmBrowser *b = AsBrowser(sub->widget()))
            list.append(b);
    }
    return list;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The frame never refuses: it disappears at once, the children close without a question,
    // the placement is kept unless minimized, and the whole program ends.
    const bool minimized = isMinimized();
    hide();
    event->accept();
    m_mdiArea->closeAllSubWindows();
    if (!minimized)
        SavePlacement();
    QCoreApplication::quit();
}

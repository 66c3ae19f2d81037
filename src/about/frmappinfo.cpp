/*
 * Builds a fixed-size about dialog from positions given in twips and handles its mouse clicks at
 * dialog level. The constructor sets the font and geometry, has the controls created and then
 * fills in the version text. Press and release share m_pressedOn, so a click counts only when both
 * land on the same target. A click on the bare dialog closes it, while one on the link first asks
 * for a new window and then closes it; the OK button works through its own signal.
 */
#include "about/frmappinfo.h"

#include "platform/resourceicon.h"
#include "platform/twips.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// What this build runs on: its operating system and the Qt WebEngine it was built against.
QString RequirementsCaption()
{
#if defined(Q_OS_WIN)
    const QString system = QStringLiteral("Windows 10以降");
#elif defined(Q_OS_MACOS)
    const QString system = QStringLiteral("macOS");
#else
    const QString system = QStringLiteral("Linux");
#endif
    // The arguments fill %1, %2 and %3 in turn. The system name is inserted first and must hold no
    // % marker of its own, or the later numbers would land in it.
    return QStringLiteral("動作：%1、Qt WebEngine %2.%3以降").arg(system).arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR);
}

// The label is a child of parent, which deletes it, so callers may keep or drop the pointer
// freely.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, const QRect &rect)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    // WindowText is the role a label draws its text with. The palette is copied, changed and set
    // back, so the other colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

QString VersionCaption(int major, int minor, int patch)
{
    return QStringLiteral("Quorvel Ver %1.%2.%3").arg(major).arg(minor).arg(patch);
}

frmAppInfo::frmAppInfo(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAppInfo"));
    setWindowTitle(QStringLiteral("Quorvelについて"));
    QFont dialogFont = font();
    dialogFont.setPointSize(9);
    // Set on the dialog so that the child controls inherit it; the link label later replaces it
    // with a font of its own.
    setFont(dialogFont);
    // A fixed place on the screen (the client area's corner), not centred on the owner.
    const QRect client = Twips::toPixels(2340, 1932, 5580, 2544);
    setFixedSize(client.size());
    setGeometry(client);
    // Has to run before the next line, because lblVersion has no value until the controls are
    // created.
    CreateControls();
    lblVersion->setText(VersionCaption(QUORVEL_VERSION_MAJOR, QUORVEL_VERSION_MINOR, QUORVEL_VERSION_PATCH));
}

void frmAppInfo::CreateControls()
{
    const QRect iconRect = Twips::toPixels(180, 120, 432, 432);
    picIcon = addLabel(this, "picIcon", QString(), iconRect);
    // Passing the device pixel ratio gives a pixmap with enough pixels for a scaled screen while
    // it still covers iconRect in logical units.
    picIcon->setPixmap(ResourceIcon(QStringLiteral(":/quorvel")).pixmap(iconRect.size(), devicePixelRatioF()));

    lblVersion = addLabel(this, "lblVersion", QString(), Twips::toPixels(810, 120, 4035, 315));
    QLabel *lblDisclaimer =
        addLabel(this, "lblDisclaimer",
                 QStringLiteral("Copyright (C) %1 %2").arg(QStringLiteral(QUORVEL_COPYRIGHT_YEARS),
                                                            QStringLiteral(QUORVEL_MAKER_NAME)),
                 Twips::toPixels(810, 540, 4005, 285));
    QLabel *lblDescription = addLabel(this, "lblDescription", QStringLiteral("説明：シンプルなマルチウィンドウブラウザ"),
                                      Twips::toPixels(780, 930, 4065, 270));
    QLabel *requirements =
        addLabel(this, "Label2", RequirementsCaption(), Twips::toPixels(780, 1290, 4725, 270));
    for (QLabel *label : {lblDisclaimer, lblDescription, requirements})
        setTextColor(label, Qt::black);

    Label1 = addLabel(this, "Label1", QStringLiteral(QUORVEL_MAKER_URL), Twips::toPixels(780, 1800, 1716, 180));
    QFont linkFont(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    // Where that font is missing, the program's Japanese font takes over.
    linkFont.setFamilies(QStringList{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic")}
                         + QApplication::font().families());
    linkFont.setUnderline(true);
    Label1->setFont(linkFont);
    setTextColor(Label1, QColor(0, 0, 255));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral(QUORVEL_MAKER_SHORT_NAME "のホームページへ"));
    // Shrinks the label to its text, so that empty space beside the address counts as bare dialog
    // and not as the link. It must follow setFont, since the size depends on the font.
    Label1->adjustSize();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::toPixels(4080, 2040, 1020, 345));
    // Default button for Enter; Esc rejects the dialog, which closes it the same way.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAppInfo::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The etched separator: a white line two pixels high under a grey one.
    const int y = Twips::toPixels(1656);
    const int left = Twips::toPixels(60);
    const int right = Twips::toPixels(5538);
    QPainter painter(this);
    // A QRect made from two points includes both corners, so this fills rows y and y + 1. The grey
    // fill then covers row y only: with y = 110, white is left on row 111. Swapping the two fills
    // would hide the grey line.
    painter.fillRect(QRect(QPoint(left, y), QPoint(right, y + 1)), QColor(0xFF, 0xFF, 0xFF));
    painter.fillRect(QRect(QPoint(left, y), QPoint(right, y)), QColor(0x80, 0x80, 0x80));
}

void frmAppInfo::mousePressEvent(QMouseEvent *event)
{
    // Labels take no mouse events, so their presses arrive here too; remember which one.
    if (event->button() == Qt::LeftButton) {
        // childAt gives null where no child lies under the pointer; the dialog itself then stands
        // for the bare area, which keeps null free to mean that nothing was pressed.
        QWidget *child = childAt(event->position().toPoint());
        m_pressedOn = child ? child : this;
    }
    QDialog::mousePressEvent(event);
}

void frmAppInfo::mouseReleaseEvent(QMouseEvent *event)
{
    // Without a remembered press, for example when the button went down elsewhere, the release
    // goes to the base class and closes nothing.
    if (event->button() == Qt::LeftButton && m_pressedOn) {
        QWidget *child = childAt(event->position().toPoint());
        QWidget *releasedOn = child ? child : this;
        const bool clicked = releasedOn == m_pressedOn;
        // Cleared before acting, so one press can lead to one click at most. Pressing the link and
        // releasing on the bare dialog gives two different targets and does nothing, as does a
        // click on one of the other labels.
        m_pressedOn = nullptr;
        if (clicked && releasedOn == this)
            accept();
        else if (clicked && releasedOn == Label1)
            Label1_Click();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void frmAppInfo::Label1_Click()
{
    // Emitted before accept, so directly connected receivers run while the dialog is still open.
    emit NewWindowRequested(QStringLiteral(QUORVEL_MAKER_URL));
    accept();
}


#include "browser/permissions/permissionbar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
int g_inputDelayMs = 1000;
}

PermissionBar::PermissionBar(QWidget *view)
    : QFrame(view->parentWidget()), lblQuestion(new QLabel(this)), cmdAllow(new QPushButton(QStringLiteral("許可"), this)),
      cmdDeny(new QPushButton(QStringLiteral("拒否"), this)),
      chkRemember(new QCheckBox(QStringLiteral("このサイトについて記憶する"), this)), m_view(view),
      m_inputDelay(new QTimer(this))
{
    setObjectName(QStringLiteral("picPermission"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    // A site's name is shown as text, whatever it holds.
    lblQuestion->setTextFormat(Qt::PlainText);
    lblQuestion->setWordWrap(true);
    lblQuestion->setForegroundRole(QPalette::ToolTipText);
    cmdAllow->setObjectName(QStringLiteral("cmdAllow"));
    cmdDeny->setObjectName(QStringLiteral("cmdDeny"));
    chkRemember->setObjectName(QStringLiteral("chkRemember"));
    // Enter on a focused button takes that button.
    cmdAllow->setAutoDefault(true);
    cmdDeny->setAutoDefault(true);
    cmdDeny->setDefault(true);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lblQuestion, 1);
    layout->addWidget(chkRemember);
    layout->addWidget(cmdAllow);
    layout->addWidget(cmdDeny);
    m_inputDelay->setSingleShot(true);
    connect(m_inputDelay, &QTimer::timeout, this, [this] { SetTakesInput(true); });
    connect(cmdAllow, &QPushButton::clicked, this, [this] { Answer(true); });
    connect(cmdDeny, &QPushButton::clicked, this, [this] { Answer(false); });
    setAccessibleName(QStringLiteral("サイトからの要求"));
    m_view->installEventFilter(this);
    hide();
}

void PermissionBar::Ask(const QString &question)
{
    lblQuestion->setText(question);
    lblQuestion->setAccessibleName(question);
    chkRemember->setChecked(false);
    SetTakesInput(g_inputDelayMs == 0);
    if (g_inputDelayMs > 0)
        m_inputDelay->start(g_inputDelayMs);
    FollowView();
    show();
    raise();
}

bool PermissionBar::TakesInput() const
{
    return cmdAllow->isEnabled();
}

void PermissionBar::SetTakesInput(bool takes)
{
    // Disabled controls drop clicks and keys, and show that they do.
    cmdAllow->setEnabled(takes);
    cmdDeny->setEnabled(takes);
    chkRemember->setEnabled(takes);
}

int PermissionBar::InputDelay()
{
    return g_inputDelayMs;
}

void PermissionBar::SetInputDelay(int ms)
{
    g_inputDelayMs = qMax(0, ms);
}

void PermissionBar::Answer(bool allowed)
{
    m_inputDelay->stop();
    hide();
    emit Answered(allowed, chkRemember->isChecked());
}

void PermissionBar::FollowView()
{
    const QRect area = m_view->geometry();
    const int height = heightForWidth(area.width());
    setGeometry(area.x(), area.y(), area.width(), height > 0 ? height : sizeHint().height());
}

bool PermissionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        FollowView();
    return QFrame::eventFilter(watched, event);
}

void PermissionBar::keyPressEvent(QKeyEvent *event)
{
    // Enter elsewhere in the bar takes the default, 拒否; Esc refuses too.
    const int key = event->key();
    if (!TakesInput())
        return;
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        Answer(false);
        return;
    }
    QFrame::keyPressEvent(event);
}

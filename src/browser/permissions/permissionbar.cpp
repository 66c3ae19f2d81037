/*
 * Puts a yes-or-no question over the page and reports the reply through Answered. Ask builds the
 * controls on first use, disables them and starts a single-shot timer, whose timeout enables them
 * again. Buttons and keys both end in Answer, which closes the bar before it emits.
 */
#include "browser/permissions/permissionbar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
int g_inputDelayMs = 1000;
}

PermissionBar::PermissionBar(QWidget *view) : PageBar(view), m_inputDelay(new QTimer(this))
{
    setObjectName(QStringLiteral("picPermission"));
    m_inputDelay->setSingleShot(true);
    connect(m_inputDelay, &QTimer::timeout, this, [this] { SetTakesInput(true); });
    setAccessibleName(QStringLiteral("サイトからの要求"));
}

void PermissionBar::CreateControls()
{
    lblQuestion = new QLabel(this);
    cmdAllow = new QPushButton(QStringLiteral("許可"), this);
    cmdDeny = new QPushButton(QStringLiteral("拒否"), this);
    chkRemember = new QCheckBox(QStringLiteral("このサイトについて記憶する"), this);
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
    connect(cmdAllow, &QPushButton::clicked, this, [this] { Answer(true); });
    connect(cmdDeny, &QPushButton::clicked, this, [this] { Answer(false); });
}

void PermissionBar::Ask(const QString &question)
{
    if (!lblQuestion)
        CreateControls();
    lblQuestion->setText(question);
    lblQuestion->setAccessibleName(question);
    chkRemember->setChecked(false);
    // Disabled before the bar is shown, so there is no moment in which an early click counts.
    // Starting a running timer restarts it: with 1000 ms, a question replaced after 600 ms takes
    // input at 1600 ms, not at 1000.
    SetTakesInput(g_inputDelayMs == 0);
    if (g_inputDelayMs > 0)
        m_inputDelay->start(g_inputDelayMs);
    ShowOverView();
}

bool PermissionBar::TakesInput() const
{
    // The buttons do not exist before the first Ask, hence the null test.
    return cmdAllow && cmdAllow->isEnabled();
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
    // A negative delay becomes 0, which makes Ask enable the controls at once.
    g_inputDelayMs = qMax(0, ms);
}

void PermissionBar::Answer(bool allowed)
{
    // Stopping and hiding come before the signal because a slot may call Ask for the next question
    // straight away; hiding afterwards would take that new question off the screen.
    m_inputDelay->stop();
    hide();
    emit Answered(allowed, chkRemember->isChecked());
}

void PermissionBar::keyPressEvent(QKeyEvent *event)
{
    // Enter elsewhere in the bar takes the default, 拒否; Esc refuses too.
    const int key = event->key();
    // Returning without passing the event on swallows the key, so it does not travel to the parent
    // widget during the delay.
    if (!TakesInput())
        return;
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        Answer(false);
        return;
    }
    PageBar::keyPressEvent(event);
}

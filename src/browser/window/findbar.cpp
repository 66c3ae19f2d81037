/*
 * Builds the search bar and turns typing, buttons and keys into FindRequested; the search itself
 * belongs to the receiver, which answers through ShowResult. Typing emits directly, even for an
 * empty text, while the buttons and Enter go through FindAgain, which stays silent on an empty
 * box. The close button and Esc share Close, which emits Closed only when the bar was open.
 */
#include "browser/window/findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton *button(QWidget *parent, const char *name, const QString &text, const QString &toolTip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(toolTip);
    b->setAccessibleName(toolTip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

FindBar::FindBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picFind"));
    auto *label = new QLabel(QStringLiteral("ページ内検索:"), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setAccessibleName(QStringLiteral("ページ内検索"));
    label->setBuddy(txtFind);
    cmdPrevious = button(this, "cmdPrevious", QStringLiteral("前へ"), QStringLiteral("前を検索 (Shift+F3)"));
    cmdNext = button(this, "cmdNext", QStringLiteral("次へ"), QStringLiteral("次を検索 (F3)"));
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    cmdClose = button(this, "cmdClose", QStringLiteral("×"), QStringLiteral("検索バーを閉じる (Esc)"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(label);
    layout->addWidget(txtFind, 1);
    layout->addWidget(cmdPrevious);
    layout->addWidget(cmdNext);
    layout->addWidget(lblCount);
    layout->addStretch();
    layout->addWidget(cmdClose);

    // The text box has the focus while typing, so its keys are caught here before it handles them.
    txtFind->installEventFilter(this);
    connect(txtFind, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The empty text is still sent on, so that the receiver can end its search; the count goes
        // at once, without waiting for an answer.
        if (text.isEmpty())
            lblCount->clear();
        emit FindRequested(text, false);
    });
    connect(cmdNext, &QToolButton::clicked, this, [this] { FindAgain(false); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { FindAgain(true); });
    connect(cmdClose, &QToolButton::clicked, this, &FindBar::Close);
    hide();
}

void FindBar::Open()
{
    show();
    txtFind->setFocus(Qt::ShortcutFocusReason);
    txtFind->selectAll();
}

void FindBar::Close()
{
    // isHidden() is the bar's own state: a bar left open in a window that is itself hidden can
    // still be closed.
    if (isHidden())
        return;
    hide();
    emit Closed();
}

void FindBar::FindAgain(bool backward)
{
    if (!txtFind->text().isEmpty())
        emit FindRequested(txtFind->text(), backward);
}

void FindBar::ShowResult(int active, int total)
{
    // A result may arrive after the box was emptied; it must not bring a count back.
    if (txtFind->text().isEmpty())
        lblCount->clear();
    else if (total == 0)
        lblCount->setText(QStringLiteral("見つかりません"));
    else
        lblCount->setText(QStringLiteral("%1 / %2 件").arg(active).arg(total));
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtFind || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift alone decides the direction; returning true keeps the key from the text box.
        FindAgain(key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    case Qt::Key_Escape:
        Close();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

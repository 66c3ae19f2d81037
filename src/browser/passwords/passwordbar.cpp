/*
 * Shows the save question or a plain message in one bar and reports the user's choice through
 * Answered. Offer and Tell make the controls on first use, set the button texts and end in Show,
 * which places the bar. Buttons and keys meet in Choose, so each answer hides the bar and sends
 * one signal.
 */
#include "browser/passwords/passwordbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

PasswordBar::PasswordBar(QWidget *view) : PageBar(view)
{
    setObjectName(QStringLiteral("picPassword"));
    setAccessibleName(QStringLiteral("パスワードの保存"));
}

void PasswordBar::CreateControls()
{
    lblQuestion = new QLabel(this);
    cmdSave = new QPushButton(this);
    cmdNotNow = new QPushButton(this);
    cmdNever = new QPushButton(QStringLiteral("このサイトでは保存しない"), this);
    lblQuestion->setObjectName(QStringLiteral("lblPasswordQuestion"));
    lblQuestion->setTextFormat(Qt::PlainText);
    lblQuestion->setWordWrap(true);
    lblQuestion->setForegroundRole(QPalette::ToolTipText);
    cmdSave->setObjectName(QStringLiteral("cmdSavePassword"));
    cmdNotNow->setObjectName(QStringLiteral("cmdNotNow"));
    cmdNever->setObjectName(QStringLiteral("cmdNeverSave"));
    // Outside a dialog this is off by default. With it Enter clicks the focused button; without it
    // the key would reach keyPressEvent below and count as NotNow, even on the save button.
    for (QPushButton *button : {cmdSave, cmdNotNow, cmdNever})
        button->setAutoDefault(true);
    cmdNotNow->setDefault(true);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lblQuestion, 1);
    layout->addWidget(cmdSave);
    layout->addWidget(cmdNotNow);
    layout->addWidget(cmdNever);
    connect(cmdSave, &QPushButton::clicked, this, [this] { Choose(Answer::Save); });
    connect(cmdNotNow, &QPushButton::clicked, this, [this] { Choose(Answer::NotNow); });
    connect(cmdNever, &QPushButton::clicked, this, [this] { Choose(Answer::Never); });
}

void PasswordBar::Offer(const QString &site, bool update)
{
    // The label stands for all four controls, as CreateControls makes them together.
    if (!lblQuestion)
        CreateControls();
    cmdSave->setText(update ? QStringLiteral("更新") : QStringLiteral("保存"));
    cmdNotNow->setText(QStringLiteral("今回は保存しない"));
    Show(update ? QStringLiteral("%1 のパスワードを更新しますか？").arg(site)
                : QStringLiteral("%1 のパスワードを保存しますか？").arg(site),
         true);
}

void PasswordBar::Tell(const QString &text)
{
    if (!lblQuestion)
        CreateControls();
    // Offer and Tell share this button, so each sets its text every time.
    cmdNotNow->setText(QStringLiteral("閉じる"));
    Show(text, false);
}

void PasswordBar::Show(const QString &text, bool offer)
{
    lblQuestion->setText(text);
    lblQuestion->setAccessibleName(text);
    cmdSave->setVisible(offer);
    cmdNever->setVisible(offer);
    // Comes last: the bar's height is measured from the wrapped text and the buttons now visible.
    ShowOverView();
}

void PasswordBar::Choose(PasswordBar::Answer answer)
{
    // Hidden before the signal, because a receiver may call Tell; hiding afterwards would close
    // that message at once.
    hide();
    emit Answered(answer);
}

void PasswordBar::keyPressEvent(QKeyEvent *event)
{
    // Esc, and Enter where no button has the focus, take the default: nothing is saved.
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        Choose(Answer::NotNow);
        // The key stops here and is not passed on to the parent widget.
        return;
    }
    PageBar::keyPressEvent(event);
}

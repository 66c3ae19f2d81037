/*
 * Shows a modal prompt for a user name and password and hands back what was typed. Ask is the
 * whole round trip: it builds the dialog, runs it and copies both fields out only when the user
 * accepts. The site and realm texts appear only in labels and do not affect the result.
 */
#include "browser/authdialog.h"

#include "platform/dialogframe.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Both fields are children of the dialog, which deletes them; User and Password read them
// directly, so they must live as long as it does.
AuthDialog::AuthDialog(const QString &site, const QString &realm, QWidget *parent)
    : QDialog(parent), m_user(new QLineEdit(this)), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("AuthDialog"));
    UseDialogFrame(this);
    setWindowTitle(QStringLiteral("認証が必要です"));
    // Both texts come from the server: shown as plain text, never as markup.
    auto *intro = new QLabel(QStringLiteral("%1 にユーザー名とパスワードを入力してください。").arg(site), this);
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    auto *message = new QLabel(QStringLiteral("サイトからのメッセージ: %1").arg(realm), this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    // Without a realm the label would show its caption with nothing after it.
    message->setVisible(!realm.isEmpty());

    m_user->setObjectName(QStringLiteral("txtUser"));
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    // addRow makes the label the field's buddy, so the "&" shortcut moves the focus into the
    // field.
    form->addRow(QStringLiteral("ユーザー名(&U):"), m_user);
    form->addRow(QStringLiteral("パスワード(&P):"), m_password);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(message);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_user->setFocus();
}

QString AuthDialog::User() const
{
    return m_user->text();
}

QString AuthDialog::Password() const
{
    return m_password->text();
}

// Both pointers must be valid, as they are written without a check; after a cancel they keep their
// old values.
bool AuthDialog::Ask(QWidget *parent, const QString &site, const QString &realm, QString *user, QString *password)
{
    // Lives on the stack, so the dialog and its fields are gone when Ask returns.
    AuthDialog dialog(site, realm, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *user = dialog.User();
    *password = dialog.Password();
    return true;
}

#pragma once
// The sign-in box a site or proxy asks for: the site, its message (realm), user name and
// password, OK and キャンセル.

#include <QDialog>

class QLineEdit;

class AuthDialog : public QDialog {
    Q_OBJECT
public:
    AuthDialog(const QString &site, const QString &realm, QWidget *parent = nullptr);

    QString User() const;
    QString Password() const;

    // Shows the box modal; true on OK, with the answers in *user and *password.
    static bool Ask(QWidget *parent, const QString &site, const QString &realm, QString *user, QString *password);

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
};

#pragma once
// Which sign-ins are kept (site and user name, never a password) and the sites where the user
// said never to save one: a small file in the per-user data folder, so that the manager lists
// the sign-ins without unlocking the keyring. Several running copies share it.

#include <QList>
#include <QString>
#include <QUrl>

struct Login {
    QUrl origin; // scheme, host and port
    QString user;
    bool operator==(const Login &other) const { return origin == other.origin && user == other.user; }
};

namespace LoginList {
QString Path();
QList<Login> All();
QList<Login> Of(const QUrl &origin);
bool Contains(const Login &login);
bool Add(const Login &login);
bool Remove(const Login &login);
QList<QUrl> NeverSaveSites();
bool IsNeverSave(const QUrl &origin);
bool SetNeverSave(const QUrl &origin, bool never);
} // namespace LoginList

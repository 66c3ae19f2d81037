#pragma once
// The secrets of the kept sign-ins, in the desktop's Secret Service keyring only: one item per
// origin and user name, labelled "Quorvel: <site> <user>". Nothing is ever written elsewhere.

#include "browser/passwords/loginlist.h"

#include <QObject>
#include <QString>

#include <functional>

namespace PasswordVault {
// A Secret Service answers (or can be started) on the session bus.
bool Available();
// done(ok, message): message is a Japanese reason when not ok.
void Store(const Login &login, const QString &password, QObject *context,
           std::function<void(bool ok, const QString &message)> done);
// done(ok, password): not ok when the keyring has no such item or refused.
void Read(const Login &login, QObject *context, std::function<void(bool ok, const QString &password)> done);
void Remove(const Login &login, QObject *context, std::function<void(bool ok)> done);
} // namespace PasswordVault

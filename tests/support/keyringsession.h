#pragma once
// A session bus of the test's own with GNOME Keyring's Secret Service on it, its login
// collection unlocked by a test password: the real keyring protocol, never the user's keyring.

#include <QByteArray>
#include <QString>

class KeyringSession {
public:
    // Starts both daemons in the test's private home; the bus is the process's session bus
    // from then on. False when either did not come up.
    bool Start();
    ~KeyringSession();

    static constexpr char kUnlockPassword[] = "keyring-unlock-9f3";

private:
    qint64 m_busPid = 0;
};

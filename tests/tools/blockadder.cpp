// A running copy of the program that adds block entries, for the tests of several copies
// sharing one settings file: reads the shared state at start as the program does, then adds
// each address through AddToBlockLists, answering the prompt with the proposed text.
// Usage: blockadder <program folder> <address>...
// Prints "ready" after the start-up read; exits with 1 when an entry was not stored.

#include "app/basquorvel.h"
#include "app/blocklists.h"
#include "platform/prompts.h"

#include <cstdio>

namespace {

class ProposalPrompts : public Prompts {
public:
    QString InputBox(const QString &, const QString &, const QString &defaultText) override { return defaultText; }
    void MsgBox(const QString &, const QString &) override { failed = true; }
    QString SaveFileName(const QString &, const QString &, const QString &, QString *) override { return {}; }
    bool Credentials(const QString &, const QString &, QString *, QString *) override { return false; }
    bool Caution(const QString &, const QString &, const QString &, const QString &) override { return false; }
    bool PrintDialog(QPrinter *) override { return false; }
    bool failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: blockadder <program folder> <address>...\n", stderr);
        return 2;
    }
    ProposalPrompts answers;
    setPrompts(&answers);
    basQuorvel.g_AppDir = AppDirFromPath(QString::fromLocal8Bit(argv[1]));
    ReadSharedState();
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 2; i < argc; ++i)
        AddToBlockLists(QString::fromLocal8Bit(argv[i]), QString());
    return answers.failed ? 1 : 0;
}

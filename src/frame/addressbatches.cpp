/*
 * Asks before a long list of addresses is opened, and opens a list in slices of kBatchSize. The
 * two steps are independent: Open never asks, so a caller that wants the question calls MayOpen
 * first.
 */
#include "frame/addressbatches.h"

#include "frame/launcher.h"
#include "platform/prompts.h"

#include <QTimer>

namespace {

// Addresses named in the question, and how much of each.
constexpr qsizetype kShownAddresses = 5;
constexpr qsizetype kShownLength = 100;

QString question(const QStringList &addresses)
{
    QString text = QStringLiteral("%1 個のアドレスを開きますか？\n").arg(addresses.size());
    // first() needs a count within the list, hence the qMin.
    for (const QString &address : addresses.first(qMin(kShownAddresses, addresses.size()))) {
        text += u'\n';
        // An address of 100 characters is shown whole; one of 101 is cut to 100 and an ellipsis.
        text += address.size() > kShownLength ? address.left(kShownLength) + u'…' : address;
    }
    if (addresses.size() > kShownAddresses)
        text += QStringLiteral("\n…");
    return text;
}

} // namespace

namespace AddressBatches {

bool MayOpen(const QStringList &addresses)
{
    return addresses.size() <= kAskAbove
        || prompts().Caution(question(addresses), AppTitle(), QStringLiteral("開く(&O)"), QStringLiteral("キャンセル"));
}

void Open(const QStringList &addresses, QObject *context)
{
    for (const QString &address : addresses.first(qMin(kBatchSize, addresses.size())))
        OpenBrowserWindow(address);
    // Twelve addresses open as 5, 5 and 2 over three turns. The timer is bound to context, so its
    // destruction ends the chain.
    if (addresses.size() > kBatchSize) {
        const QStringList rest = addresses.mid(kBatchSize);
        QTimer::singleShot(0, context, [rest, context] { Open(rest, context); });
    }
}

} // namespace AddressBatches

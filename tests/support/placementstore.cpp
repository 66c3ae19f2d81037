/*
 * Reads and writes the four placement values as plain text in the Settings group, with one key
 * table giving both directions the same order.
 */
#include "placementstore.h"

#include "platform/userstore.h"

namespace {

const char *const kKeys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};

} // namespace

namespace PlacementStore {

QStringList Texts()
{
    const auto s = UserStore::Open();
    s->beginGroup(QStringLiteral("Settings"));
    QStringList texts;
    for (const char *key : kKeys)
        texts << s->value(QLatin1String(key), QStringLiteral("<missing>")).toString();
    return texts;
}

void Store(const QStringList &texts)
{
    const auto s = UserStore::Open();
    s->beginGroup(QStringLiteral("Settings"));
    // A list shorter than four stores empty texts for the remaining keys.
    for (int i = 0; i < 4; ++i)
        s->setValue(QLatin1String(kKeys[i]), texts.value(i));
}

} // namespace PlacementStore

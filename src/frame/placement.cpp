/*
 * Keeps the frame's rectangle and its maximized flag under the Settings group of the per-user
 * store. The rectangle travels as text: FormatSingle writes each number and readSingle parses it
 * back, rejecting what is not finite.
 */
#include "frame/placement.h"

#include "platform/userstore.h"

#include <QSettings>
#include <cmath>

namespace Placement {
namespace {

float readSingle(QSettings &s, const char *key, float fallback)
{
    bool ok = false;
    const float v = s.value(QLatin1String(key)).toString().trimmed().toFloat(&ok);
    // Text that is no finite number (a hand-edited store) falls back to the default.
    return ok && std::isfinite(v) ? v : fallback;
}

} // namespace

QString FormatSingle(float value)
{
    // Seven significant digits, so 1000 gives "1000" and 1234.5678 gives "1234.568".
    return QString::number(value, 'g', 7);
}

Values Read()
{
    const auto s = UserStore::Open();
    s->beginGroup(QStringLiteral("Settings"));
    Values v;
    // v already holds the defaults, so each field serves as its own fallback and one bad key
    // leaves the others as stored.
    v.left = readSingle(*s, "MainLeft", v.left);
    v.top = readSingle(*s, "MainTop", v.top);
    v.width = readSingle(*s, "MainWidth", v.width);
    v.height = readSingle(*s, "MainHeight", v.height);
    return v;
}

void Write(const Values &v)
{
    const auto s = UserStore::Open();
    s->beginGroup(QStringLiteral("Settings"));
    s->setValue(QStringLiteral("MainLeft"), FormatSingle(v.left));
    s->setValue(QStringLiteral("MainTop"), FormatSingle(v.top));
    s->setValue(QStringLiteral("MainWidth"), FormatSingle(v.width));
    s->setValue(QStringLiteral("MainHeight"), FormatSingle(v.height));
    // Writes the values out now instead of at a later moment of QSettings' choosing.
    s->sync();
}

bool ReadMaximized()
{
    return UserStore::Open()->value(QStringLiteral("Settings/MainMaximized"), false).toBool();
}

void WriteMaximized(bool maximized)
{
    const auto s = UserStore::Open();
    s->setValue(QStringLiteral("Settings/MainMaximized"), maximized);
    s->sync();
}

} // namespace Placement

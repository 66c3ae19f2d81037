// The packed form of a page's visits: kind and time distance in one varint per visit.
#include "browser/places/visitpack.h"

namespace {

constexpr int kKindBits = 3;

void putNumber(QByteArray &out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char(0x80 | (value & 0x7f)));
        value >>= 7;
    }
    out.append(char(value));
}

// False at the end of the bytes or in a number cut short.
bool takeNumber(const QByteArray &bytes, qsizetype &at, quint64 *value)
{
    *value = 0;
    for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
        const quint8 byte = quint8(bytes.at(at++));
        *value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

} // namespace

namespace VisitPack {

QByteArray Pack(const QList<Frecency::Sample> &visits)
{
    QByteArray out;
    out.reserve(visits.size() * 5);
    qint64 previous = 0;
    for (qsizetype i = 0; i < visits.size(); ++i) {
        const qint64 time = qMax<qint64>(0, visits.at(i).time);
        // Newest first: each distance is from the newer visit down (the first from 0 up).
        const quint64 distance = i == 0 ? quint64(time) : quint64(qMax<qint64>(0, previous - time));
        putNumber(out, distance << kKindBits | (quint64(visits.at(i).kind) & ((1 << kKindBits) - 1)));
        previous = i == 0 ? time : previous - qint64(distance);
    }
    return out;
}

QList<Frecency::Sample> Unpack(const QByteArray &bytes)
{
    QList<Frecency::Sample> visits;
    qsizetype at = 0;
    quint64 value = 0;
    qint64 time = 0;
    while (takeNumber(bytes, at, &value)) {
        // Unsigned: bytes that are no packed visits wrap instead of overflowing.
        const quint64 distance = value >> kKindBits;
        time = visits.isEmpty() ? qint64(distance) : qint64(quint64(time) - distance);
        visits.append({time, VisitKind(value & ((1 << kKindBits) - 1))});
    }
    return visits;
}

void Insert(QList<Frecency::Sample> &visits, const Frecency::Sample &visit)
{
    qsizetype at = 0;
    while (at < visits.size() && visits.at(at).time > visit.time)
        ++at;
    visits.insert(at, visit);
}

} // namespace VisitPack

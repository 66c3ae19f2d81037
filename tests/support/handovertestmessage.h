// Hand-over messages built by hand, so that the reader also meets what the sender never writes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace HandOverTest {

inline QByteArray size32(qsizetype size)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(size), bytes.data());
    return bytes;
}

inline QByteArray message(const QList<QByteArray> &addresses)
{
    QByteArray body;
    for (const QByteArray &address : addresses)
        body += size32(address.size()) + address;
    return QByteArray("QRVL") + size32(body.size()) + body;
}

} // namespace HandOverTest

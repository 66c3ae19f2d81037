#pragma once
// The message that hands addresses to a running copy: "QRVL", the size of the rest (32 bits,
// big-endian), then each address as its size (32 bits) and its UTF-8 bytes.

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace HandOverMessage {

constexpr qsizetype kMaxBytes = 1024 * 1024; // a whole message, header included
constexpr qsizetype kMaxAddresses = 100;

enum class Status { Incomplete, Complete, Malformed };

// The addresses as messages within the limits, in order (more than one when they do not fit
// into one); empty when an address alone is too long for a message.
QList<QByteArray> Encode(const QStringList &addresses);
// Reads the bytes received so far. Complete fills addresses; Malformed is for anything else
// than one message within the limits with at least one address, each non-empty, in UTF-8 and
// none of the engine's debug addresses.
Status Decode(const QByteArray &bytes, QStringList *addresses);

} // namespace HandOverMessage

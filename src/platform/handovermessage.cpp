/*
 * Packs addresses into framed messages and unpacks them again. A message is the magic, a 32-bit
 * big-endian body size and the body, where each address is UTF-8 behind its own 32-bit size.
 * Encode starts a new message when a limit is reached; Decode can be called again as more bytes
 * arrive, until it stops answering Incomplete.
 */
#include "platform/handovermessage.h"

#include "platform/enginedebugaddress.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

const QByteArray kMagic = QByteArrayLiteral("QRVL");
constexpr qsizetype kHeaderBytes = 8;
constexpr qsizetype kSizeBytes = 4;

void appendSize(QByteArray &bytes, qsizetype size)
{
    char field[kSizeBytes];
    qToBigEndian(static_cast<quint32>(size), field);
    bytes.append(field, kSizeBytes);
}

quint32 sizeAt(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

QByteArray message(const QByteArray &body)
{
    QByteArray bytes = kMagic;
    appendSize(bytes, body.size());
    return bytes + body;
}

} // namespace

namespace HandOverMessage {

QList<QByteArray> Encode(const QStringList &addresses)
{
    QList<QByteArray> messages;
    QByteArray body;
    qsizetype count = 0;
    for (const QString &address : addresses) {
        const QByteArray utf8 = address.toUtf8();
        const qsizetype entry = kSizeBytes + utf8.size();
        // An address that does not fit even alone voids the whole list; HandOverClient reports the
        // empty result as TooLong.
        if (kHeaderBytes + entry > kMaxBytes)
            return {};
        if (count == kMaxAddresses || kHeaderBytes + body.size() + entry > kMaxBytes) {
            messages.append(message(body));
            body.clear();
            count = 0;
        }
        appendSize(body, utf8.size());
        body.append(utf8);
        ++count;
    }
    if (count > 0)
        messages.append(message(body));
    return messages;
}

Status Decode(const QByteArray &bytes, QStringList *addresses)
{
    // Every check that the bytes so far allow is made at once, so a bad message is refused
    // before it has been read to its end.
    if (!kMagic.startsWith(bytes.left(kMagic.size())))
        return Status::Malformed;
    if (bytes.size() < kHeaderBytes)
        return Status::Incomplete;
    // One address of 5 bytes makes a body of 9 and a total of 17: with 12 bytes present the
    // message is Incomplete, with 18 Malformed.
    const qsizetype total = kHeaderBytes + qsizetype(sizeAt(bytes, kMagic.size()));
    if (total > kMaxBytes || bytes.size() > total)
        return Status::Malformed;
    if (bytes.size() < total)
        return Status::Incomplete;

    // Collected aside, so the caller's list changes only when the whole message is good.
    QStringList read;
    for (qsizetype at = kHeaderBytes; at < total;) {
        if (read.size() == kMaxAddresses || total - at < kSizeBytes)
            return Status::Malformed;
        const qsizetype size = sizeAt(bytes, at);
        at += kSizeBytes;
        // Checked against the bytes left, so mid() cannot return a shortened address.
        if (size == 0 || size > total - at)
            return Status::Malformed;
        const QByteArray utf8 = bytes.mid(at, size);
        at += size;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString address = decoder.decode(utf8);
        if (decoder.hasError() || utf8.contains('\0') || IsEngineDebugAddress(address))
            return Status::Malformed;
        read.append(address);
    }
    // A body size of 0 skips the loop and ends here.
    if (read.isEmpty())
        return Status::Malformed;
    *addresses = read;
    return Status::Complete;
}

} // namespace HandOverMessage

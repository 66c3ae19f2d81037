// The hand-over message: its limits at their edges, splitting into several messages, and what
// the reader refuses.

#include "handovertestmessage.h"
#include "platform/handovermessage.h"
#include "testmain.h"


using namespace HandOverMessage;

namespace {

using HandOverTest::message;
using HandOverTest::size32;

} // namespace

// decode feeds the reader hand-built bytes, so it can reach malformed input that Encode would not
// produce. The other tests start from Encode, and the round trip reads its messages back with
// Decode.
class tst_HandOverMessage : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void encodeSplitsAndRoundTrips_data();
    void encodeSplitsAndRoundTrips();
    void addressTooLongForAnyMessage();
};

// The rows show the layout: four bytes of magic, four bytes for the size of all that follows, then
// each address behind its own four-byte size. Incomplete means that more bytes could still make
// the message valid; Malformed means that none could.
void tst_HandOverMessage::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");

    const QByteArray a = "http://127.0.0.1/";
    const QByteArray full = message({a, "b"});
    const auto ok = int(Status::Complete), more = int(Status::Incomplete), bad = int(Status::Malformed);
    QTest::newRow("two addresses") << full << ok << 2;
    QTest::newRow("nothing yet") << QByteArray() << more << 0;
    QTest::newRow("half the magic") << QByteArray("QR") << more << 0;
    QTest::newRow("cut before the end") << full.left(full.size() - 1) << more << 0;
    QTest::newRow("another magic") << QByteArray("QRVX") << bad << 0;
    QTest::newRow("bytes after the message") << full + "x" << bad << 0;
    QTest::newRow("no address") << message({}) << bad << 0;
    QTest::newRow("an empty address") << message({a, ""}) << bad << 0;
    QTest::newRow("not UTF-8") << message({"http://a/\xff\xfe"}) << bad << 0;
    // C0 AF is a two-byte spelling of "/", which UTF-8 forbids.
    QTest::newRow("an overlong UTF-8 form") << message({"http://a/\xc0\xaf"}) << bad << 0;
    // The scheme is in capitals, so the check must ignore case. One refused address discards the
    // whole message, the good one before it included.
    QTest::newRow("a debug address among others") << message({a, "CHROME://inducebrowsercrashforrealz/"}) << bad << 0;
    // The explicit length of 11 keeps the NUL and the "b"; without it the array would end at the
    // NUL.
    QTest::newRow("a NUL inside") << message({QByteArray("http://a/\0b", 11)}) << bad << 0;
    QByteArray lying = message({a});
    // Offset 8 is the size of the first address. It now claims 18 bytes where 17 follow, while the
    // total size still matches, so waiting for more cannot help.
    lying.replace(8, 4, size32(a.size() + 1));
    QTest::newRow("an address longer than the message") << lying << bad << 0;
    // The eight header bytes count towards kMaxBytes. This size would make a message one byte too
    // long, and it is refused from the header alone.
    QTest::newRow("a size announced above the limit")
        << QByteArray("QRVL") + size32(kMaxBytes - 8 + 1) << bad << 0;
    QTest::newRow("a size announced at the limit, not yet sent")
        << QByteArray("QRVL") + size32(kMaxBytes - 8) << more << 0;
    // 8 bytes of header, 4 of address size and kMaxBytes - 12 of text add up to exactly kMaxBytes.
    QTest::newRow("exactly at the limit")
        << message({QByteArray(kMaxBytes - 8 - 4, 'x')}) << ok << 1;
    QTest::newRow("one byte over the limit")
        << message({QByteArray(kMaxBytes - 8 - 4 + 1, 'x')}) << bad << 0;
    QTest::newRow("100 addresses") << message(QList<QByteArray>(100, a)) << ok << 100;
    QTest::newRow("101 addresses") << message(QList<QByteArray>(101, a)) << bad << 0;
}

void tst_HandOverMessage::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, count);

    QStringList addresses;
    QCOMPARE(int(Decode(bytes, &addresses)), status);
    // A count of 0 in the rows that are not Complete checks that no partial list reaches the
    // caller.
    QCOMPARE(addresses.size(), count);
}

void tst_HandOverMessage::encodeSplitsAndRoundTrips_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<int>("messages");

    QTest::newRow("one") << QStringList{"http://127.0.0.1/日本語?q=한"} << 1;
    QTest::newRow("100 in one") << QStringList(100, "http://a/") << 1;
    QTest::newRow("101 in two") << QStringList(101, "http://a/") << 2;
    QTest::newRow("250 in three") << QStringList(250, "http://a/") << 3;
    // The two halves alone fill kMaxBytes, which leaves no room for the header and the address
    // sizes.
    const QString half(kMaxBytes / 2, u'x');
    QTest::newRow("two that do not fit one message") << QStringList{half, half} << 2;
}

// Each message must decode on its own, and the parts joined in sending order must give back the
// same list.
void tst_HandOverMessage::encodeSplitsAndRoundTrips()
{
    QFETCH(QStringList, addresses);
    QFETCH(int, messages);

    const QList<QByteArray> encoded = Encode(addresses);
    QCOMPARE(encoded.size(), messages);
    QStringList decoded;
    for (const QByteArray &bytes : encoded) {
        QVERIFY(bytes.size() <= kMaxBytes);
        QStringList part;
        QCOMPARE(Decode(bytes, &part), Status::Complete);
        decoded += part;
    }
    QCOMPARE(decoded, addresses);
}

// One address that cannot fit empties the whole result, although "a.org" alone could be sent.
void tst_HandOverMessage::addressTooLongForAnyMessage()
{
    QVERIFY(Encode({QStringLiteral("a.org"), QString(kMaxBytes, u'x')}).isEmpty());
}

QUORVEL_TEST_MAIN(tst_HandOverMessage)
#include "tst_handovermessage.moc"

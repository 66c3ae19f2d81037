// Code page 932 conversion: the Windows table through iconv, and the points where Windows differs.

#include "platform/codepage932.h"
#include "testmain.h"

class tst_CodePage932 : public QObject
{
    Q_OBJECT

private slots:
    void writesAndReadsBack_data();
    void writesAndReadsBack();
    void readsBytes_data();
    void readsBytes();
    void unmappableCharactersDoNotStopTheConversion();
    void cutsAtWholeCharacters_data();
    void cutsAtWholeCharacters();
};

void tst_CodePage932::writesAndReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("kanji") << u"日本語"_qs << QByteArray("\x93\xFA\x96\x7B\x8C\xEA") << u"日本語"_qs;
    // From here to the minus sign the rows pin the Windows choice among look-alikes. Bytes 81 60
    // belong to U+FF5E, so the wave dash U+301C has no bytes of its own and becomes a question
    // mark.
    QTest::newRow("fullwidth tilde") << u"\uFF5E"_qs << QByteArray("\x81\x60") << u"\uFF5E"_qs;
    QTest::newRow("wave dash") << u"\u301C"_qs << QByteArray("?") << u"?"_qs;
    QTest::newRow("horizontal bar") << u"\u2015"_qs << QByteArray("\x81\x5C") << u"\u2015"_qs;
    QTest::newRow("em dash") << u"\u2014"_qs << QByteArray("?") << u"?"_qs;
    QTest::newRow("double vertical line") << u"\u2016"_qs << QByteArray("?") << u"?"_qs;
    QTest::newRow("overline") << u"\u203E"_qs << QByteArray("?") << u"?"_qs;
    QTest::newRow("minus sign") << u"\u2212"_qs << QByteArray("?") << u"?"_qs;
    QTest::newRow("circled one") << u"\u2460"_qs << QByteArray("\x87\x40") << u"\u2460"_qs;
    QTest::newRow("hangul") << u"\uD55C"_qs << QByteArray("?") << u"?"_qs;
    // The emoji is two UTF-16 units but one character. Converting unit by unit would give two
    // question marks.
    QTest::newRow("emoji, one question mark") << u"\U0001F600"_qs << QByteArray("?") << u"?"_qs;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?") << u"?"_qs;
    QTest::newRow("half-width katakana") << u"ｱｲｳ"_qs << QByteArray("\xB1\xB2\xB3") << u"ｱｲｳ"_qs;
    QTest::newRow("backslash stays") << u"C:\\x"_qs << QByteArray("C:\\x") << u"C:\\x"_qs;
    // The Windows table holds this character twice, at 81 E0 and in the NEC row at 87 90; the
    // first is the one to write.
    QTest::newRow("NEC duplicate written once") << u"\u2252"_qs << QByteArray("\x81\xE0") << u"\u2252"_qs;
    QTest::newRow("U+0080") << u"\u0080"_qs << QByteArray("\x80") << u"\u0080"_qs;
    QTest::newRow("U+F8F0") << u"\uF8F0"_qs << QByteArray("\xA0") << u"\uF8F0"_qs;
    QTest::newRow("U+F8F3") << u"\uF8F3"_qs << QByteArray("\xFF") << u"\uF8F3"_qs;
}

void tst_CodePage932::writesAndReadsBack()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    QCOMPARE(Cp932::fromUnicode(text), bytes);
    // Reading starts from the expected bytes, not from what fromUnicode gave, so the two
    // directions are checked independently. For an unmappable character readBack is the question
    // mark, not the text.
    QCOMPARE(Cp932::toUnicode(bytes), readBack);
}

void tst_CodePage932::readsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("0x80") << QByteArray("\x80") << u"\u0080"_qs;
    QTest::newRow("0xA0") << QByteArray("a\xA0z") << u"a\uF8F0z"_qs;
    QTest::newRow("0xFD-0xFF") << QByteArray("\xFD\xFE\xFF") << u"\uF8F1\uF8F2\uF8F3"_qs;
    // 85 40 is a well-formed pair with no character, so one U+30FB uses up both bytes. In the next
    // row the blank cannot be a trail byte, so only the lead is replaced and the blank is read by
    // itself.
    QTest::newRow("undefined pair, one character") << QByteArray("a\x85\x40z") << u"a\u30FBz"_qs;
    QTest::newRow("lead without trail keeps the next byte") << QByteArray("\x81 =") << u"\u30FB ="_qs;
    QTest::newRow("lead at the end") << QByteArray("ab\x81") << u"ab\u30FB"_qs;
    QTest::newRow("user-defined area") << QByteArray("\xF0\x40") << u"\uE000"_qs;
    QTest::newRow("trail byte 0x5D is not ']'") << QByteArray("\x83\x5D") << u"ゾ"_qs;
}

void tst_CodePage932::readsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::toUnicode(bytes), text);
}

void tst_CodePage932::unmappableCharactersDoNotStopTheConversion()
{
    // Long enough to pass through several rounds of the converter's buffer.
    const QString text = QString(u"あ한b\u2014"_qs).repeated(400);
    // Each round of four characters gives five bytes, two for the kana and one for each of the
    // others, so 400 rounds make 2000 bytes. A converter that stopped at the first unmappable
    // character would return only the start.
    QCOMPARE(Cp932::fromUnicode(text), QByteArray("\x82\xA0?b?").repeated(400));
}

void tst_CodePage932::cutsAtWholeCharacters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("length");

    QTest::newRow("ascii") << QByteArray("ab") << 0 << 1;
    QTest::newRow("pair") << QByteArray("\x82\xA0") << 0 << 2;
    // B1 is a whole character, so the length is 1 although 40 could be a trail byte after a real
    // lead.
    QTest::newRow("half-width katakana") << QByteArray("\xB1\x40") << 0 << 1;
    QTest::newRow("lead before a blank") << QByteArray("\x82 ") << 0 << 1;
    // The position is the last byte, so the answer must be 1; 2 would run past the end of the
    // data.
    QTest::newRow("lead at the end") << QByteArray("a\x82") << 1 << 1;
}

void tst_CodePage932::cutsAtWholeCharacters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pos);
    QFETCH(int, length);
    QCOMPARE(Cp932::charLength(bytes.constData(), bytes.size(), pos), length);
}

QUORVEL_TEST_MAIN(tst_CodePage932)
#include "tst_codepage932.moc"

// Reading and writing quorvel.ini: private-profile rules on code page 932 bytes, atomic writes,
// and the parsed copy that must never outlive the file it was parsed from.

#include "app/inifile.h"
#include "app/initext.h"
#include "testmain.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Runs ReadIniValue, WriteIniValue, CutAtNull and IniReadBatch against real files in a temporary
// folder. Qt Test calls init() before each test and each table row, so every run starts with a new
// folder and a path at which no file exists yet. The small helpers go round the functions under
// test: they put exact bytes on the disk, fetch them back, and set modification times so that a
// change by another program can look like no change at all. Reads that find nothing give an empty
// string, so a row expecting "" does not tell a missing key from an empty value.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile closes on return, so the bytes are in the file before the caller goes on. A failed
// check leaves only this helper: the test is marked as failed, but its next lines still run.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Overwrites the first bytes in place: same inode, and the same size when bytes is as long as the file.
void overwriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ReadWrite opens without truncating. WriteOnly alone would empty the file first, and the
    // bytes behind the overwritten ones would be lost.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Keeps the nanoseconds of st_mtim, since the tests put a time back exactly and whole seconds
// would not be enough for that.
timespec modifiedOf(const QString &path)
{
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

// Sets the access time and the modification time alike. The inode's change time cannot be chosen
// this way: the kernel moves it to the present.
void setModified(const QString &path, timespec when)
{
    const timespec times[2] = {when, when};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

timespec hoursAgo(int hours)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return timespec{now.tv_sec - hours * 3600, 123456789};
}

// WriteIniValue takes the value by reference and changes it to what the file holds. The copy lets
// tests pass literals; a test that checks the changed value calls WriteIniValue itself.
bool write(const QString &section, const QString &key, const QString &value, const QString &file)
{
    QString v = value;
    return WriteIniValue(section, key, v, file);
}

} // namespace

class tst_IniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsByTheRules_data();
    void readsByTheRules();
    void cutsToTheReadLength_data();
    void cutsToTheReadLength();
    void missingFileReadsEmpty();
    void cutAtNull_data();
    void cutAtNull();

    void writesOneLine_data();
    void writesOneLine();
    void writeHandsBackWhatTheFileHolds();
    void valuesReadBackAsWritten_data();
    void valuesReadBackAsWritten();
    void lineBreaksInAValuePlantNoKey();
    void writeRefusesNamesThatWouldNotReadBack_data();
    void writeRefusesNamesThatWouldNotReadBack();
    void writeToMissingFolderFails();
    void writeOverADirectoryFails();
    void writeKeepsPermissionsAndLeavesOnlyTheLockFile();
    void writeFollowsSymbolicLink();
    void writeRefusesALinkInPlaceOfTheLockFile();

    void readSeesChangesByOtherPrograms_data();
    void readSeesChangesByOtherPrograms();
    void readSeesOwnWrites();
    void batchReadsOneVersion();

private:
    // Replacing the pointer deletes the former folder with all that is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only a path: the file appears when a test writes it.
    QString m_file;
};

// The new folder is made before the assignment deletes the old one, so the two paths differ and a
// test cannot meet the file of the one before.
void tst_IniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("quorvel.ini"));
}

// Contents are given as raw code page 932 bytes, the names and expected values as Unicode, so each
// row also checks the conversion between them.
void tst_IniFile::readsByTheRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray page = "[URL]\r\nURL1=http://a/\r\n";
    QTest::newRow("plain") << page << "URL" << "URL1" << "http://a/";
    QTest::newRow("case of ascii names") << QByteArray("[url]\r\nurl1=x\r\n") << "URL" << "URL1" << "x";
    // The bytes are the capitals Ａ and Α, the names asked for are small letters: case is ignored
    // beyond ASCII too.
    QTest::newRow("case of fullwidth letters") << QByteArray("[\x82\x60]\r\n\x83\x9F=x\r\n") << u"ａ"_qs << u"α"_qs << "x";
    // The keys are ヂ (83 61) and ア (83 41). Folding case byte by byte would turn 0x61 into 0x41,
    // make the two equal and return 1 from the first line.
    QTest::newRow("trail byte 0x41 is no letter") << QByteArray("[s]\r\n\x83\x61=1\r\n\x83\x41=2\r\n") << "s" << u"ア"_qs << "2";
    // The second byte of ゾ has the value of "]". A search by bytes would end the section name in
    // the middle of the character.
    QTest::newRow("trail byte 0x5D is no bracket") << QByteArray("[\x83\x5D]\r\nk=v\r\n") << u"ゾ"_qs << "k" << "v";
    QTest::newRow("caller names trimmed") << page << " URL " << " URL1\t" << "http://a/";
    // The control character 0x01 at the end of the line is trimmed like a blank.
    QTest::newRow("blanks around everything") << QByteArray("  [ URL ]  \r\n\t URL1  =  x y \x01\r\n") << "URL" << "URL1" << "x y";
    QTest::newRow("double quotes") << QByteArray("[s]\r\nk= \"x\" \r\n") << "s" << "k" << "x";
    QTest::newRow("single quotes") << QByteArray("[s]\r\nk='x'\r\n") << "s" << "k" << "x";
    // Reading takes off one outer pair of quotes, so ""x"" gives "x" with its inner pair. The
    // writer relies on this when it adds a pair.
    QTest::newRow("one pair only") << QByteArray("[s]\r\nk=\"\"x\"\"\r\n") << "s" << "k" << "\"x\"";
    QTest::newRow("mixed quotes stay") << QByteArray("[s]\r\nk=\"x'\r\n") << "s" << "k" << "\"x'";
    QTest::newRow("lone quote stays") << QByteArray("[s]\r\nk=\"\r\n") << "s" << "k" << "\"";
    QTest::newRow("empty quotes") << QByteArray("[s]\r\nk=\"\"\r\n") << "s" << "k" << "";
    QTest::newRow("blanks inside quotes kept") << QByteArray("[s]\r\nk=\"  a  \"\r\n") << "s" << "k" << "  a  ";
    QTest::newRow("no inline comment") << QByteArray("[s]\r\nk=b ;c\r\n") << "s" << "k" << "b ;c";
    QTest::newRow("semicolon comment") << QByteArray("[s]\r\n;k=v\r\n") << "s" << ";k" << "";
    QTest::newRow("indented comment") << QByteArray("[s]\r\n  ;k=v\r\nk=w\r\n") << "s" << "k" << "w";
    QTest::newRow("hash is no comment") << QByteArray("[s]\r\n#k=v\r\n") << "s" << "#k" << "v";
    QTest::newRow("first bracket ends the name") << QByteArray("[a]b]\r\nk=v\r\n") << "a" << "k" << "v";
    QTest::newRow("text after bracket ignored") << QByteArray("[a] j=1\r\nk=v\r\n") << "a" << "k" << "v";
    QTest::newRow("text after bracket is no key") << QByteArray("[a] j=1\r\nk=v\r\n") << "a" << "j" << "";
    QTest::newRow("unclosed section") << QByteArray("[a\r\nk=v\r\n") << "a" << "k" << "v";
    QTest::newRow("empty section name") << QByteArray("[]\r\nk=v\r\n") << "" << "k" << "v";
    QTest::newRow("first equals sign") << QByteArray("[s]\r\nk = a=b\r\n") << "s" << "k" << "a=b";
    QTest::newRow("line without equals sign") << QByteArray("[s]\r\nk\r\nk=v\r\n") << "s" << "k" << "v";
    // [S] is the same name as [s], and only the first of them is searched. The key j stands in the
    // second, so it is not found.
    QTest::newRow("first section counts") << QByteArray("[s]\r\nk=1\r\n[S]\r\nk=2\r\nj=3\r\n") << "s" << "j" << "";
    QTest::newRow("first key counts") << QByteArray("[s]\r\nK=1\r\nk=2\r\n") << "s" << "k" << "1";
    QTest::newRow("LF") << QByteArray("[s]\nk=1\nj=2\n") << "s" << "j" << "2";
    QTest::newRow("lone CR") << QByteArray("[s]\rk=1\rj=2") << "s" << "j" << "2";
    QTest::newRow("LF CR is two breaks") << QByteArray("[s]\n\rk=1") << "s" << "k" << "1";
    QTest::newRow("empty value") << QByteArray("[s]\r\nk=\r\n") << "s" << "k" << "";
    QTest::newRow("missing section") << page << "TITLE" << "URL1" << "";
    QTest::newRow("missing key") << page << "URL" << "URL2" << "";
    // A key above the first section line belongs to no section, not even to the one with the empty
    // name.
    QTest::newRow("key before the first section") << QByteArray("k=1\r\n[]\r\n[s]\r\n") << "" << "k" << "";
    // With the three BOM bytes in front, the line does not begin with a bracket and opens no
    // section.
    QTest::newRow("UTF-8 BOM is part of the first line") << QByteArray("\xEF\xBB\xBF[s]\r\nk=v\r\n") << "s" << "k" << "";
    // The length 12 is needed because QByteArray would otherwise take the literal only up to the
    // NUL.
    QTest::newRow("NUL ends the value") << QByteArray("[s]\r\nk=a\0b\r\n", 12) << "s" << "k" << "a";
    QTest::newRow("japanese value") << QByteArray("[s]\r\nk=\x93\xFA\x96\x7B\r\n") << "s" << "k" << u"日本"_qs;
}

void tst_IniFile::readsByTheRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeBytes(m_file, content);
    QCOMPARE(ReadIniValue(section, key, 100, m_file), expected);
}

// The length counts bytes in code page 932 and includes one for a closing NUL, so at most length -
// 1 bytes come back, and a two-byte character is not split.
void tst_IniFile::cutsToTheReadLength_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    const QString ascii99 = QString(99, u'a');
    const QString japanese60 = QString(60, u'あ');
    QTest::newRow("99 ascii, length 100") << ascii99 << 100 << ascii99;
    QTest::newRow("100 ascii, length 100") << ascii99 + u'b' << 100 << ascii99;
    // 99 bytes are free and each character takes two: 49 of them fill 98, and the 50th would need
    // byte 100. In the next row the single-byte "a" uses up the odd byte, so 1 + 98 fills all 99.
    QTest::newRow("60 japanese: 98 bytes, no half") << japanese60 << 100 << QString(49, u'あ');
    QTest::newRow("a + 60 japanese: 99 bytes") << u'a' + japanese60 << 100 << u'a' + QString(49, u'あ');
    QTest::newRow("half-width katakana, one byte each") << u"ｱｲｳｴｵ"_qs << 4 << u"ｱｲｳ"_qs;
    QTest::newRow("mode: first character") << "12" << 2 << "1";
    QTest::newRow("kanji does not fit in one byte") << u"日本"_qs << 2 << "";
    // The blank is trimmed before the cut. Cutting first would leave " 10" and lose a digit.
    QTest::newRow("count: three characters") << " 1000" << 4 << "100";
    // The file holds ""abc"", reading removes one pair, and only then is "abc" with its quotes cut
    // to two bytes. Cutting first would spoil the match of the closing quote.
    QTest::newRow("quoted value kept whole, then cut") << "\"abc\"" << 3 << "\"a";
    QTest::newRow("length 1") << "abc" << 1 << "";
    QTest::newRow("length 0") << "abc" << 0 << "";
    // A length of zero or below leaves no room and gives an empty string, not an uncut value.
    QTest::newRow("negative length") << "abc" << -5 << "";
}

void tst_IniFile::cutsToTheReadLength()
{
    QFETCH(QString, stored);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QVERIFY(write("s", "k", stored, m_file));
    QCOMPARE(ReadIniValue("s", "k", length, m_file), expected);
}

void tst_IniFile::missingFileReadsEmpty()
{
    QCOMPARE(ReadIniValue("URL", "URL1", 100, m_file), QString());
    QCOMPARE(ReadIniValue("URL", "URL1", 100, QString()), QString());
}

void tst_IniFile::cutAtNull_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no NUL") << "abc" << "abc";
    // The explicit size of 5 carries the NUL and the letters behind it into the string.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"ab\0cd", 5) << "ab";
    QTest::newRow("NUL first") << QString(3, QChar(0)) << "";
    QTest::newRow("empty") << "" << "";
}

void tst_IniFile::cutAtNull()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CutAtNull(text), expected);
}

// Each row gives the whole file before and after, so a write that touched a byte outside its own
// line would fail the comparison.
void tst_IniFile::writesOneLine_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray() << "URL" << "URL1" << "http://a/" << QByteArray("[URL]\r\nURL1=http://a/\r\n");
    QTest::newRow("empty file") << QByteArray("") << "s" << "k" << "v" << QByteArray("[s]\r\nk=v\r\n");
    // The line keeps its indent and the file's spelling of the key, while the blanks around the
    // equals sign and after the old value go. The mixed line breaks of the other lines stay as
    // they are.
    QTest::newRow("in place, all else byte for byte")
        << QByteArray("; c\n[S]\r\n  K = old \r\nj=1\n[t]\rk=x") << "s" << "k" << "new"
        << QByteArray("; c\n[S]\r\n  K=new\r\nj=1\n[t]\rk=x");
    QTest::newRow("first of duplicate sections")
        << QByteArray("[s]\r\nk=1\r\n[s]\r\nk=2\r\n") << "s" << "k" << "v" << QByteArray("[s]\r\nk=v\r\n[s]\r\nk=2\r\n");
    // The new line goes in behind k=1, not at the end of the section, so the empty line and the
    // note keep their place before [t].
    QTest::newRow("new key after the last key line")
        << QByteArray("[s]\r\nk=1\r\n\r\n; note\r\n[t]\r\nx=1\r\n") << "s" << "j" << "v"
        << QByteArray("[s]\r\nk=1\r\nj=v\r\n\r\n; note\r\n[t]\r\nx=1\r\n");
    QTest::newRow("new key in a section without keys")
        << QByteArray("[s]\r\n[t]\r\n") << "s" << "j" << "v" << QByteArray("[s]\r\nj=v\r\n[t]\r\n");
    // The last line gets its missing break first; otherwise the new key would become part of the
    // value of k.
    QTest::newRow("new key, last line without break")
        << QByteArray("[s]\r\nk=1") << "s" << "j" << "v" << QByteArray("[s]\r\nk=1\r\nj=v\r\n");
    QTest::newRow("new key, section line last without break")
        << QByteArray("[s]") << "s" << "j" << "v" << QByteArray("[s]\r\nj=v\r\n");
    QTest::newRow("key before any section does not count")
        << QByteArray("k=1\r\n[s]\r\n") << "s" << "k" << "v" << QByteArray("k=1\r\n[s]\r\nk=v\r\n");
    QTest::newRow("new section")
        << QByteArray("[s]\r\nk=1\r\n") << "t" << "k" << "v" << QByteArray("[s]\r\nk=1\r\n[t]\r\nk=v\r\n");
    QTest::newRow("new section, file without final break")
        << QByteArray("[s]\r\nk=1") << "t" << "k" << "v" << QByteArray("[s]\r\nk=1\r\n[t]\r\nk=v\r\n");
    // Added lines end in CR LF even where the file uses LF alone.
    QTest::newRow("new section, file ending in LF")
        << QByteArray("[s]\nk=1\n") << "t" << "k" << "v" << QByteArray("[s]\nk=1\n[t]\r\nk=v\r\n");
    QTest::newRow("new section, names trimmed") << QByteArray() << " s " << " k " << "v" << QByteArray("[s]\r\nk=v\r\n");
    // Blanks are written without quotes around them, so reading this value gives "v", as the
    // reader trims it.
    QTest::newRow("value as it stands") << QByteArray() << "s" << "k" << " v " << QByteArray("[s]\r\nk= v \r\n");
    QTest::newRow("quoted value, one more pair") << QByteArray() << "s" << "k" << "\"Hello\"" << QByteArray("[s]\r\nk=\"\"Hello\"\"\r\n");
    // Reading would trim the blanks and then take the single quotes for the outer pair. The added
    // double quotes keep both.
    QTest::newRow("quoted value with blanks") << QByteArray() << "s" << "k" << " 'v' " << QByteArray("[s]\r\nk=\" 'v' \"\r\n");
    QTest::newRow("unlike quotes as they stand") << QByteArray() << "s" << "k" << "\"v'" << QByteArray("[s]\r\nk=\"v'\r\n");
    // CR LF counts as one break and becomes one space, not two.
    QTest::newRow("line breaks as spaces") << QByteArray() << "s" << "k" << "a\r\nb\nc\rd" << QByteArray("[s]\r\nk=a b c d\r\n");
    QTest::newRow("japanese value") << QByteArray() << "s" << "k" << u"日本語"_qs << QByteArray("[s]\r\nk=\x93\xFA\x96\x7B\x8C\xEA\r\n");
    QTest::newRow("count with a blank") << QByteArray() << "STOP" << "STOPURL" << " 12" << QByteArray("[STOP]\r\nSTOPURL= 12\r\n");
}

void tst_IniFile::writesOneLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    // A null array means that there is no file and an empty one means a file of no bytes;
    // isEmpty() would treat both rows alike.
    if (!before.isNull())
        writeBytes(m_file, before);
    QVERIFY(write(section, key, value, m_file));
    QCOMPARE(readBytes(m_file), after);
}

// Values that the reader's trimming and unquoting would change if they were written as they stand,
// along with some that need no extra pair.
void tst_IniFile::valuesReadBackAsWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("double quotes") << "\"Hello\"";
    QTest::newRow("single quotes") << "'x'";
    QTest::newRow("quotes inside too") << "\"a\" b \"c\"";
    QTest::newRow("doubled quotes") << "\"\"x\"\"";
    QTest::newRow("only a pair") << "\"\"";
    QTest::newRow("one quote") << "\"";
    QTest::newRow("blanks inside quotes") << "\"  a  \"";
    QTest::newRow("japanese in quotes") << u"「\"日本語\"」"_qs;
    // 150 single-byte and 75 two-byte characters make 300 bytes, far over the 99 that a read with
    // length 100 gives back, so a cut under kWholeValue would show.
    QTest::newRow("300 bytes") << QString(150, u'a') + QString(75, u'あ');
}

void tst_IniFile::valuesReadBackAsWritten()
{
    QFETCH(QString, value);
    QVERIFY(write("s", "k", value, m_file));
    QCOMPARE(ReadIniValue("s", "k", kWholeValue, m_file), value);
}

void tst_IniFile::writeHandsBackWhatTheFileHolds()
{
    // The wave dash, the Hangul syllable and the emoji have no place in the code page and become
    // one "?" each, the emoji too although it takes two UTF-16 units. U+2015 has a place and
    // stays.
    QString value = u"a\u301Cb한😀\u2015"_qs;
    QVERIFY(WriteIniValue(u"ＵＲＬ"_qs, u"URL1\u2014"_qs, value, m_file));
    QCOMPARE(value, u"a?b??\u2015"_qs);
    // The key is stored in the code page's form too.
    QCOMPARE(ReadIniValue(u"ＵＲＬ"_qs, u"URL1?"_qs, 100, m_file), value);
}

void tst_IniFile::lineBreaksInAValuePlantNoKey()
{
    // Written as it stands, this value would add a key evil to the section and a section [t] with
    // a key k of its own.
    QString section = "s", key = "k", value = "x\r\nevil=1\n[t]\nk=2", file = m_file;
    QVERIFY(WriteIniValue(section, key, value, file));
    QCOMPARE(value, "x evil=1 [t] k=2");
    QCOMPARE(ReadIniValue("s", "k", 100, m_file), value);
    QCOMPARE(ReadIniValue("s", "evil", 100, m_file), QString());
    QCOMPARE(ReadIniValue("t", "k", 100, m_file), QString());
}

// Each of these names would be parsed as something else. Key "a=b" with value v, for example,
// gives the line a=b=v, which reads back as key a with the value b=v.
void tst_IniFile::writeRefusesNamesThatWouldNotReadBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("equals sign in key") << "s" << "a=b";
    QTest::newRow("key like a comment") << "s" << ";k";
    QTest::newRow("key like a section") << "s" << "[t]";
    QTest::newRow("line break in key") << "s" << "k\nj";
    QTest::newRow("bracket in section") << "a]b" << "k";
    QTest::newRow("line break in section") << "s\r\n[t" << "k";
}

void tst_IniFile::writeRefusesNamesThatWouldNotReadBack()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QByteArray before = "[s]\r\nk=1\r\n";
    writeBytes(m_file, before);
    QVERIFY(!write(section, key, "v", m_file));
    // The refusal must come before anything is written: the old bytes are all still there.
    QCOMPARE(readBytes(m_file), before);
}

void tst_IniFile::writeToMissingFolderFails()
{
    const QString folder = m_dir->filePath("missing");
    QVERIFY(!write("s", "k", "v", folder + "/quorvel.ini"));
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_IniFile::writeOverADirectoryFails()
{
    // A directory stands where the file should be. The write has to report failure and leave the
    // directory in place.
    QVERIFY(QDir().mkdir(m_file));
    QVERIFY(!write("s", "k", "v", m_file));
    QVERIFY(QFileInfo(m_file).isDir());
}

void tst_IniFile::writeKeepsPermissionsAndLeavesOnlyTheLockFile()
{
    writeBytes(m_file, "[s]\r\nk=1\r\n");
    QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(write("s", "k", "2", m_file));
    // The mask leaves out Qt's User bits (0x0700), which tell what the current user may do and
    // would repeat the owner's. A file put in place of the old one would not have these
    // permissions by itself; they must be carried over.
    QCOMPARE(QFile::permissions(m_file) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The lock file stays after the write, while no temporary file may be left behind;
    // QDir::Hidden makes names with a leading dot count too.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"quorvel.ini", "quorvel.ini.lock"}));
}

void tst_IniFile::writeFollowsSymbolicLink()
{
    const QString target = m_dir->filePath("real.ini");
    writeBytes(target, "[s]\r\nk=1\r\n");
    QVERIFY(QFile::link(target, m_file));
    QVERIFY(write("s", "k", "2", m_file));
    // Renaming new content over the link's own path would turn the link into a plain file and
    // leave real.ini with the old value.
    QVERIFY(QFileInfo(m_file).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("[s]\r\nk=2\r\n"));
    // The lock lies beside the target, so a writer that comes through the link and one that opens
    // real.ini directly meet at the same lock.
    QVERIFY(QFileInfo::exists(target + ".lock"));
}

void tst_IniFile::writeRefusesALinkInPlaceOfTheLockFile()
{
    // Someone who can write the folder plants the lock file as a link to a file of the user's.
    const QString victim = m_dir->filePath("victim");
    // The victim does not exist, so the link points at nothing. Opening the lock file through it
    // with permission to create would make the victim, which the check below would find.
    QVERIFY(QFile::link(victim, m_file + ".lock"));
    QVERIFY(!write("s", "k", "v", m_file));
    QVERIFY(!QFileInfo::exists(victim));
    QVERIFY(!QFileInfo::exists(m_file));
}

void tst_IniFile::readSeesChangesByOtherPrograms_data()
{
    // Where the parsed copy came from: a file modified an hour ago, one modified just now, or
    // our own writes (which hand the cache the bytes they wrote).
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("how");
    QTest::newRow("in place, same size, other time") << "old file" << "in place";
    QTest::newRow("new file renamed over, same size and time") << "old file" << "rename";
    // Inode, size and modification time all stay the same here, so a comparison of these three
    // alone would go on serving the old value.
    QTest::newRow("in place, same size and time, just modified") << "new file" << "in place";
    QTest::newRow("other size") << "old file" << "longer";
    QTest::newRow("after own writes: in place, same size and time") << "own write" << "in place";
    QTest::newRow("after own writes: renamed over, same size and time") << "own write" << "rename";
}

// The other program writes behind our back, as an editor or a second copy of the program would.
void tst_IniFile::readSeesChangesByOtherPrograms()
{
    QFETCH(QString, origin);
    QFETCH(QString, how);
    if (origin == "own write") {
        QVERIFY(write("s", "k", "old", m_file));
        QVERIFY(write("s", "j", "1", m_file));
        // Both origins begin from the same 17 bytes, so the changes below fit either of them.
        QCOMPARE(readBytes(m_file), QByteArray("[s]\r\nk=old\r\nj=1\r\n"));
    } else {
        writeBytes(m_file, "[s]\r\nk=old\r\nj=1\r\n");
        if (origin == "old file")
            setModified(m_file, hoursAgo(1));
    }
    const bool recent = origin != "old file";
    // Taken before the change, to be put back after it.
    const timespec before = modifiedOf(m_file);
    QCOMPARE(ReadIniValue("s", "k", 100, m_file), "old");
    QCOMPARE(ReadIniValue("s", "k", 100, m_file), "old"); // now from the parsed copy

    if (how == "in place") {
        // Replaces the first 10 of the 17 bytes; the rest, with j=1, stays.
        overwriteInPlace(m_file, "[s]\r\nk=new");
        // For the old file the time moves on by one second; for a recent one it is put back
        // exactly, which hides the change from a look at the time.
        setModified(m_file, recent ? before : timespec{before.tv_sec + 1, before.tv_nsec});
    } else if (how == "rename") {
        // Both files exist at once until the rename, so the new one is sure to have another inode,
        // while size and time are equal.
        const QString other = m_dir->filePath("other.ini");
        writeBytes(other, "[s]\r\nk=new\r\nj=1\r\n");
        setModified(other, before);
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(m_file).constData()) == 0);
    } else {
        // Two bytes longer than before, 19 against 17, with the old time put back.
        writeBytes(m_file, "[s]\r\nk=newer\r\nj=1\r\n");
        setModified(m_file, before);
    }
    // Three characters are compared so that "new" and "newer" both pass.
    QCOMPARE(ReadIniValue("s", "k", 100, m_file).left(3), "new");
    QCOMPARE(ReadIniValue("s", "j", 100, m_file), "1");
}

void tst_IniFile::readSeesOwnWrites()
{
    writeBytes(m_file, "[s]\r\nk=1\r\n");
    // With an hour-old time the file looks settled before the first read. The value written next
    // has the same length, so the size does not give the change away.
    setModified(m_file, hoursAgo(1));
    QCOMPARE(ReadIniValue("s", "k", 100, m_file), "1");
    QVERIFY(write("s", "k", "2", m_file));
    QCOMPARE(ReadIniValue("s", "k", 100, m_file), "2");
}

// A batch reads one version of the file, with our own writes in it; the first read after the
// batch sees what another program changed meanwhile.
void tst_IniFile::batchReadsOneVersion()
{
    writeBytes(m_file, "[s]\r\nk=old\r\nj=1\r\n");
    {
        // The batch lasts as long as this object: the closing brace ends it, and the read after it
        // goes to the changed file.
        const IniReadBatch batch;
        QCOMPARE(ReadIniValue("s", "k", 100, m_file), "old");
        writeBytes(m_file, "[s]\r\nk=newer\r\nj=2\r\n");
        // The first read fixed the whole file for the batch, not just the key it asked for, so j
        // still has its old value although it is read here for the first time.
        QCOMPARE(ReadIniValue("s", "j", 100, m_file), "1");
        QCOMPARE(ReadIniValue("s", "k", 100, m_file), "old");
    }
    QCOMPARE(ReadIniValue("s", "k", 100, m_file), "newer");
    {
        const IniReadBatch batch;
        QCOMPARE(ReadIniValue("s", "j", 100, m_file), "2");
        // Our own write must show at once inside the batch, and the other key must keep its value
        // beside it.
        QVERIFY(write("s", "j", "3", m_file));
        QCOMPARE(ReadIniValue("s", "j", 100, m_file), "3");
        QCOMPARE(ReadIniValue("s", "k", 100, m_file), "newer");
    }
}

QUORVEL_TEST_MAIN(tst_IniFile)
#include "tst_inifile.moc"

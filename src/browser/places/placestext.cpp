// Places text forms: stored titles, search forms and which addresses are recorded.
#include "browser/places/placestext.h"

#include <QRegularExpression>
#include <QUrl>

namespace PlacesText {

QString StoredTitle(const QString &title)
{
    QString out;
    out.reserve(qMin<qsizetype>(title.size(), kMaxTitle));
    for (qsizetype i = 0; i < title.size() && out.size() < kMaxTitle; ++i) {
        const QChar c = title.at(i);
        // Tested before the category check: tabs and line breaks are control characters too and
        // would be dropped there, joining the words around them.
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            out += u' ';
            continue;
        }
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        // A pair is copied whole or not at all: with 4095 units written it would need 4097, so the
        // title ends one short of kMaxTitle.
        if (c.isHighSurrogate()) {
            if (i + 1 >= title.size() || !title.at(i + 1).isLowSurrogate() || out.size() + 2 > kMaxTitle)
                break;
            out += c;
            out += title.at(++i);
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        out += c;
    }
    return out;
}

QString SearchForm(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

QString TextSql(const QString &row)
{
    // Must join title, one blank and address just as StoredSearch does, since an empty search
    // column stands for the lowered form of that very text.
    return QStringLiteral("(CASE %1search WHEN '' THEN lower(%1title || ' ' || %1url) ELSE %1search END)").arg(row);
}

QString StoredSearch(const QString &title, const QString &url)
{
    const QString text = title + u' ' + url;
    QString lowered = text;
    // As SQLite's lower() without ICU: ASCII letters only.
    for (QChar &c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    // "ABC" folds to "abc", which lower() gives as well, so nothing is stored; "É" folds to "é"
    // while lower() leaves it, so the whole form is stored.
    const QString form = SearchForm(text);
    return form == lowered ? QStringLiteral("") : form;
}

QStringList SearchWords(const QString &typed)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Folding comes before splitting: it turns the full-width blank into a plain one, which \s
    // matches.
    return SearchForm(typed).split(blanks, Qt::SkipEmptyParts);
}

qint32 AddressHash(const QString &address)
{
    quint32 hash = 2166136261u;
    for (const char byte : address.toUtf8()) {
        // Where char is signed, a byte from 0x80 up would be sign-extended without the cast and
        // give another hash than in other builds.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return qint32(hash);
}

bool IsRecorded(const QString &address)
{
    // Longer ones are data carried in an address, not places to come back to.
    if (address.size() > kMaxAddress)
        return false;
    const QString scheme = QUrl(address).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file")
        || scheme == QLatin1String("ftp");
}

} // namespace PlacesText

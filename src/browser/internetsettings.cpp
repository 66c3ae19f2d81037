/*
 * Keeps the browser's per-user options in UserStore and holds no copy of its own, so a stored
 * option is looked up again on each read. Addresses go through one pair of helpers in which blank
 * text means "not set" both ways; switches and times carry their default in the read itself.
 * Limits on the two times are applied on reading, not on writing.
 */
#include "browser/internetsettings.h"

#include "browser/startpage.h"
#include "platform/userstore.h"


namespace {

QString readAddress(const QString &key, const QString &fallback)
{
    const auto settings = UserStore::Open();
    settings->beginGroup(QStringLiteral("InternetOptions"));
    const QString value = settings->value(key).toString();
    // Trimming serves the blank test only: an address with outer spaces comes back with them. A
    // missing key gives an empty string and so ends in the fallback too.
    return value.trimmed().isEmpty() ? fallback : value;
}

// A blank address removes the key, which brings the default back.
void writeAddress(const QString &key, const QString &address)
{
    const auto settings = UserStore::Open();
    settings->beginGroup(QStringLiteral("InternetOptions"));
    if (address.trimmed().isEmpty())
        settings->remove(key);
    else
        settings->setValue(key, address);
}

} // namespace

namespace InternetSettings {

QString DefaultHomePage()
{
    return StartPageAddress();
}

QString DefaultSearchPage()
{
    return QStringLiteral("https://www.google.co.jp/");
}

QString DefaultSearchAddress()
{
    return QStringLiteral("https://www.google.co.jp/search?q=%s");
}

QString HomePage()
{
    return readAddress(QStringLiteral("HomePage"), DefaultHomePage());
}

QString SearchPage()
{
    return readAddress(QStringLiteral("SearchPage"), DefaultSearchPage());
}

QString SearchAddress()
{
    return readAddress(QStringLiteral("SearchAddress"), DefaultSearchAddress());
}

void SetHomePage(const QString &address)
{
    writeAddress(QStringLiteral("HomePage"), address);
}

void SetSearchPage(const QString &address)
{
    writeAddress(QStringLiteral("SearchPage"), address);
}

bool RestoreWindows()
{
    return UserStore::Open()->value(QStringLiteral("InternetOptions/RestoreWindows"), false).toBool();
}

void SetRestoreWindows(bool restore)
{
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/RestoreWindows"), restore);
}

bool MaximizeNewWindows()
{
    return UserStore::Reader().value(QStringLiteral("InternetOptions/MaximizeNewWindows"), false).toBool();
}

void SetMaximizeNewWindows(bool maximize)
{
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/MaximizeNewWindows"), maximize);
}

void SetSearchAddress(const QString &address)
{
    writeAddress(QStringLiteral("SearchAddress"), address);
}

bool SpellCheck()
{
    return UserStore::Open()->value(QStringLiteral("InternetOptions/SpellCheck"), true).toBool();
}

void SetSpellCheck(bool check)
{
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/SpellCheck"), check);
}

int FreezeHiddenAfterMs()
{
    const int seconds = UserStore::Reader().value(QStringLiteral("InternetOptions/FreezeHiddenAfter"), 300).toInt();
    // The bound comes before the multiplication: at most 86400 seconds gives 86400000 ms, which
    // fits an int. The default 300 gives 300000; a negative number or text that is no number gives
    // 0.
    return qBound(0, seconds, 24 * 3600) * 1000;
}

int DiscardHiddenAfter()
{
    const int seconds = UserStore::Reader().value(QStringLiteral("InternetOptions/DiscardHiddenAfter"), 0).toInt();
    // Stays in seconds, unlike FreezeHiddenAfterMs. A stored 1000000 reads as 604800, and -5 as 0,
    // which means off.
    return qBound(0, seconds, 7 * 24 * 3600);
}

void SetDiscardHiddenAfter(int seconds)
{
    // Stored as given; DiscardHiddenAfter applies the range when it reads the value back.
    UserStore::Open()->setValue(QStringLiteral("InternetOptions/DiscardHiddenAfter"), seconds);
}

} // namespace InternetSettings

#include "platform/lookalikehost.h"

#include <QStringList>

#include <unicode/uspoof.h>

#include <memory>

namespace {

struct CheckerClose {
    void operator()(USpoofChecker *checker) const { uspoof_close(checker); }
};
using Checker = std::unique_ptr<USpoofChecker, CheckerClose>;

// Configured once; nullptr when ICU cannot build it, and then every non-ASCII host fails.
const USpoofChecker *checker()
{
    static const Checker instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        Checker made(uspoof_open(&status));
        // Identifiers as Unicode recommends them (UTS 39), one script or Latin with Han and kana,
        // Han with Bopomofo, or Han with Hangul.
        uspoof_setAllowedChars(made.get(), uspoof_getRecommendedSet(&status), &status);
        uspoof_setRestrictionLevel(made.get(), USPOOF_HIGHLY_RESTRICTIVE);
        uspoof_setChecks(made.get(),
                         USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS | USPOOF_HIDDEN_OVERLAY,
                         &status);
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return instance.get();
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

const UChar *icuText(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

// The label's skeleton: the form that look-alike labels share.
QString skeleton(const USpoofChecker *spoof, const QString &label)
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uspoof_getSkeleton(spoof, 0, icuText(label), int32_t(label.size()), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    QString result(length, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    uspoof_getSkeleton(spoof, 0, icuText(label), int32_t(label.size()), reinterpret_cast<UChar *>(result.data()),
                       length, &status);
    return U_FAILURE(status) ? QString() : result;
}

bool isLookAlikeLabel(const USpoofChecker *spoof, const QString &label)
{
    if (isAscii(label))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t failed = uspoof_check2(spoof, icuText(label), int32_t(label.size()), nullptr, &status);
    if (U_FAILURE(status) || failed != 0)
        return true;
    // One script throughout, yet it reads as an ASCII label: a whole-script look-alike.
    const QString shape = skeleton(spoof, label);
    return shape.isEmpty() || isAscii(shape);
}

} // namespace

bool IsLookAlikeHost(const QString &host)
{
    if (isAscii(host))
        return false;
    const USpoofChecker *spoof = checker();
    if (!spoof)
        return true;
    const QStringList labels = host.split(u'.');
    for (const QString &label : labels) {
        if (isLookAlikeLabel(spoof, label))
            return true;
    }
    return false;
}

#pragma once
// Whether a host name in Unicode could pass for another one (ICU's spoof checker).

#include <QString>

// True when a label of the host mixes scripts beyond the usual Latin + Japanese (or Chinese,
// Korean) mixes, holds invisible or mixed-script digits, or reads as a plain ASCII label while
// it is not one ("аpple" with a Cyrillic а, "аррӏе" all Cyrillic). ASCII hosts never are.
bool IsLookAlikeHost(const QString &host);

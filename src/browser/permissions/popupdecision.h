#pragma once
// What becomes of a page's request for a new window.

#include <QString>

enum class PopupDecision {
    Open,        // in a new browser window
    Refused,     // an address no page may open, whoever asks: allowing the site would not help
    Blocked,     // no click asked for it, and the site may not open pop-ups by itself
    BlockListed, // the address is on the blocked-address list: nothing is said
};

// address: the requested address; site: the site of the page that asks (SiteOf).
PopupDecision DecidePopup(const QString &address, const QString &site, bool userInitiated);

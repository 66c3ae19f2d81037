/*
 * Runs its checks in a fixed order and lets the first that fails name the result, so a refused
 * address stays Refused even after a click.
 */
#include "browser/permissions/popupdecision.h"

#include "app/basquorvel.h"
#include "browser/address/popupaddress.h"
#include "browser/permissions/popupsites.h"

PopupDecision DecidePopup(const QString &address, const QString &site, bool userInitiated)
{
    if (IsRefusedPopupAddress(address))
        return PopupDecision::Refused;
    // A click skips the site check but not the block list below.
    if (!userInitiated && !PopupSites::IsAllowed(site))
        return PopupDecision::Blocked;
    if (!IsAllowed(address, QString()))
        return PopupDecision::BlockListed;
    return PopupDecision::Open;
}

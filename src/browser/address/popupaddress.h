#pragma once
// Which addresses a pop-up may open: the program re-issues a pop-up as a navigation of its own,
// which the engine trusts more than the page's, so addresses that the engine would refuse a
// page (data:, javascript:, file: and the engine's and the program's own pages) are refused here.

#include <QString>

bool IsRefusedPopupAddress(const QString &address);

#pragma once
// The two block lists: the test and the addition through the prompts.

#include <QString>

// False when the address is on the address list or the title on the title list (exact match).
bool IsAllowed(const QString &address, const QString &title);
// Asks for and stores a new blocked address and/or title; a blank argument skips its half.
void AddToBlockLists(const QString &address, const QString &title);

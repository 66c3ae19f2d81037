#pragma once
// What text typed as an address means: an address to load as it is, or words to look up with
// the search address (in which "%s" stands for the words).

#include <QString>

#include <functional>

namespace AddressInput {
// True when the text names a place: a scheme, a path, "localhost", a port or a dotted host, and
// no blank outside a scheme's address. The empty text counts as an address (it opens a blank page).
// A word and a colon before anything but a port ("site:example.com", a scheme the view does not
// know) and a number with fewer than four parts ("3.14") are words.
bool IsAddress(const QString &text);
// The search address with "%s" replaced by the UTF-8 percent-encoded words (appended when the
// search address has no "%s").
QString SearchAddress(const QString &searchTemplate, const QString &words);
// The text itself when it is an address, otherwise its search address; the search address is
// read only for words (it comes from the settings store).
QString Resolve(const QString &text, const std::function<QString()> &searchTemplate);
}

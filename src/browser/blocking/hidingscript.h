#pragma once
// The JavaScript that puts element-hiding rules into documents, from the application's world
// at document creation: one script for every page of a profile and one for a page's own rules.
// Plain text work, safe on any thread.

#include <QByteArray>
#include <QString>

namespace HidingScript {

// For every page, from the sheet ("selector{display:none!important}" a line) of the rules that
// apply everywhere; empty for an empty sheet.
QString ForEveryPage(const QByteArray &sheet);
// For a page of the host (as the page's location names it): its own sheet; with shared, the
// profile's rules for every page stay, without it they go.
QString ForPage(const QByteArray &sheet, bool shared, const QString &host);
// The id ("#x") or class (".x") that some element of a document must carry for the selector
// to match anything there, so that its rule is needed only where one does; empty when the
// selector names none such (a list, an escape, a selector of tags or attributes).
QByteArray SelectorKey(const QByteArray &selector);
// The start an element's href must have for the selector to match anything ('a[href^="x"]',
// '[href^="x"] > img': "x"), where the selector names no id or class first; empty for other
// selectors.
QByteArray LinkPrefix(const QByteArray &selector);

} // namespace HidingScript

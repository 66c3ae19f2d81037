#pragma once
// The boxes that a page's alert(), confirm() and prompt() show: Japanese titles naming the
// page's site, the page's text shown as plain text, OK and キャンセル.

class QString;
class QUrl;
class QWidget;

void ShowJavaScriptAlert(QWidget *parent, const QUrl &page, const QString &message);
// True on OK.
bool ShowJavaScriptConfirm(QWidget *parent, const QUrl &page, const QString &message);
// True on OK, with the typed text in *result.
bool ShowJavaScriptPrompt(QWidget *parent, const QUrl &page, const QString &message, const QString &defaultValue,
                          QString *result);

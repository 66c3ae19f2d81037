#pragma once
// Prompts for tests: queued answers for the input prompt and a log of every prompt and
// message box. Installs itself while it exists.

#include "platform/prompts.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class ScriptedPrompts : public Prompts {
public:
    struct Call {
        // "InputBox", "MsgBox", "SaveFileName" (prompt: the suggested path, defaultText: the
        // filter), "Credentials"
        // (prompt: the site, title: the realm), "Caution" or "PrintDialog"
        QString kind;
        QString prompt;
        QString title;
        QString defaultText;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts &) = delete;
    ScriptedPrompts &operator=(const ScriptedPrompts &) = delete;

    QString InputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    void MsgBox(const QString &text, const QString &title) override;
    QString SaveFileName(const QString &caption, const QString &suggestedPath, const QString &filter,
                         QString *selectedFilter) override;
    bool Credentials(const QString &site, const QString &realm, QString *user, QString *password) override;
    bool Caution(const QString &text, const QString &title, const QString &goOnText, const QString &backText) override;
    bool PrintDialog(QPrinter *printer) override;

    // Answers of the input prompt, first in first out; with none left the prompt is cancelled.
    QStringList answers;
    // The save dialog's answer for a suggested path; without one the dialog is cancelled.
    std::function<QString(const QString &suggestedPath)> onSaveFileName;
    // The filter the save dialog reports as chosen; empty: the first of its filters.
    QString chosenFilter;
    // User name and password answers, first in first out; with none left: Cancel.
    QList<QPair<QString, QString>> credentials;
    // Caution answers (true: go on), first in first out; with none left: the default, back.
    QList<bool> cautionAnswers;
    // Sets up the printer and answers the print dialog; without one the dialog is cancelled.
    std::function<bool(QPrinter *printer)> onPrintDialog;
    QList<Call> log;
};

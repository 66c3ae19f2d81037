/*
 * Replaces the program's dialogs with answers prepared by the test. The object registers itself on
 * construction and unregisters on destruction, so it must exist for as long as the tested code may
 * prompt. Each call is logged first; those that need an answer then take it from the front of a
 * queue or from a callback, and count as cancelled when nothing was prepared.
 */
#include "scriptedprompts.h"

ScriptedPrompts::ScriptedPrompts()
{
    setPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    setPrompts(nullptr);
}

QString ScriptedPrompts::InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    log.append({QStringLiteral("InputBox"), prompt, title, defaultText});
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

void ScriptedPrompts::MsgBox(const QString &text, const QString &title)
{
    log.append({QStringLiteral("MsgBox"), text, title, QString()});
}

QString ScriptedPrompts::SaveFileName(const QString &caption, const QString &suggestedPath, const QString &filter,
                                      QString *selectedFilter)
{
    log.append({QStringLiteral("SaveFileName"), suggestedPath, caption, filter});
    // With "Text (*.txt);;All (*)" and no chosenFilter, the part before the first ";;" is
    // reported: "Text (*.txt)".
    if (selectedFilter)
        *selectedFilter = chosenFilter.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0) : chosenFilter;
    return onSaveFileName ? onSaveFileName(suggestedPath) : QString();
}

bool ScriptedPrompts::Credentials(const QString &site, const QString &realm, QString *user, QString *password)
{
    log.append({QStringLiteral("Credentials"), site, realm, QString()});
    // On cancel the caller's user and password are left untouched.
    if (credentials.isEmpty())
        return false;
    const QPair<QString, QString> answer = credentials.takeFirst();
    *user = answer.first;
    *password = answer.second;
    return true;
}

bool ScriptedPrompts::Caution(const QString &text, const QString &title, const QString &, const QString &backText)
{
    log.append({QStringLiteral("Caution"), text, title, backText});
    return !cautionAnswers.isEmpty() && cautionAnswers.takeFirst();
}

bool ScriptedPrompts::PrintDialog(QPrinter *printer)
{
    log.append({QStringLiteral("PrintDialog"), QString(), QString(), QString()});
    return onPrintDialog && onPrintDialog(printer);
}

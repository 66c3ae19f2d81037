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

#pragma once
// Prompts for tests: queued answers for the input prompt and a log of every prompt and
// message box. Installs itself while it exists.

#include "platform/prompts.h"

#include <QList>
#include <QStringList>

class ScriptedPrompts : public Prompts {
public:
    struct Call {
        QString kind; // "InputBox" or "MsgBox"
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

    // Answers of the input prompt, first in first out; with none left the prompt is cancelled.
    QStringList answers;
    QList<Call> log;
};

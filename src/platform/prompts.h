#pragma once
// Modal prompts and message boxes, behind one interface so that tests can answer them.

#include <QString>

class QWidget;

class Prompts {
public:
    virtual ~Prompts() = default;
    // A modal input prompt; Cancel gives the empty string.
    virtual QString InputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // A message box with only an OK button.
    virtual void MsgBox(const QString &text, const QString &title) = 0;
};

// The prompts in use: the real dialogs unless a test installed its own.
Prompts &prompts();
// Installs other prompts (nullptr restores the real dialogs). Not owned.
void setPrompts(Prompts *p);

// The application's title, used as the caption of message boxes.
QString AppTitle();

// Tells the user once, in Japanese, that the settings file could not be written.
void ReportSettingsWriteFailure(const QString &file);

#pragma once
// Modal prompts and message boxes, behind one interface so that tests can answer them.

#include <QString>

class QPrinter;
class QWidget;

class Prompts {
public:
    virtual ~Prompts() = default;
    // A modal input prompt; Cancel gives the empty string.
    virtual QString InputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // A message box with only an OK button.
    virtual void MsgBox(const QString &text, const QString &title) = 0;
    // A save dialog opened at the suggested path, showing the files the filter names (all files
    // when it is empty; several filters apart by ";;", the first chosen at the start); the
    // chosen path, empty on Cancel. selectedFilter, when given, receives the filter chosen.
    virtual QString SaveFileName(const QString &caption, const QString &suggestedPath, const QString &filter,
                                 QString *selectedFilter = nullptr) = 0;
    // Asks for a user name and password for a site; false on Cancel. The password is only
    // handed back, never kept.
    virtual bool Credentials(const QString &site, const QString &realm, QString *user, QString *password) = 0;
    // A warning with two buttons, backText the default; true only when goOnText is chosen.
    virtual bool Caution(const QString &text, const QString &title, const QString &goOnText,
                         const QString &backText) = 0;
    // The system's print dialog for the printer; true when the user chose to print.
    virtual bool PrintDialog(QPrinter *printer) = 0;
};

// The prompts in use: the real dialogs unless a test installed its own.
Prompts &prompts();
// Installs other prompts (nullptr restores the real dialogs). Not owned.
void setPrompts(Prompts *p);

// The application's title, used as the caption of message boxes.
QString AppTitle();

// Tells the user once, in Japanese, that the settings file could not be written.
void ReportSettingsWriteFailure(const QString &file);

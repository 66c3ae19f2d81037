/*
 * Puts the program's questions and notices on screen as Qt dialogs, behind an interface whose
 * implementation can be swapped at run time. Callers go through prompts(), which hands out the
 * object g_prompts points at, at first the built-in dialogs. The settings-failure notice takes the
 * same route, so a replacement receives it too.
 */
#include "platform/prompts.h"

#include "platform/authdialog.h"
#include "platform/dialogframe.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace {

class DialogPrompts : public Prompts {
public:
    QString InputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        QInputDialog dialog(QApplication::activeWindow());
        UseDialogFrame(&dialog);
        dialog.setWindowTitle(title);
        dialog.setLabelText(prompt);
        dialog.setTextValue(defaultText);
        // Cancel gives a null string; isEmpty() cannot tell it from an empty text that was
        // accepted.
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
    }

    void MsgBox(const QString &text, const QString &title) override
    {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, QApplication::activeWindow());
        UseDialogFrame(&box);
        box.exec();
    }

    QString SaveFileName(const QString &caption, const QString &suggestedPath, const QString &filter,
                         QString *selectedFilter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedPath, filter, selectedFilter);
    }

    bool Credentials(const QString &site, const QString &realm, QString *user, QString *password) override
    {
        return AuthDialog::Ask(QApplication::activeWindow(), site, realm, user, password);
    }

    bool Caution(const QString &text, const QString &title, const QString &goOnText, const QString &backText) override
    {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, QApplication::activeWindow());
        UseDialogFrame(&box);
        // Left to itself, Qt guesses the format and would render text that looks like HTML.
        box.setTextFormat(Qt::PlainText);
        QPushButton *goOn = box.addButton(goOnText, QMessageBox::AcceptRole);
        QPushButton *back = box.addButton(backText, QMessageBox::RejectRole);
        // Enter at first, Escape and closing the window all choose back, so going on takes a
        // deliberate step.
        box.setDefaultButton(back);
        box.setEscapeButton(back);
        box.exec();
        return box.clickedButton() == goOn;
    }

    bool PrintDialog(QPrinter *printer) override
    {
        QPrintDialog dialog(printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }
};

DialogPrompts g_dialogPrompts;
// Never null: setPrompts falls back to the built-in object, so prompts() dereferences it
// unchecked.
Prompts *g_prompts = &g_dialogPrompts;
bool g_writeFailureReported = false;

} // namespace

Prompts &prompts()
{
    return *g_prompts;
}

// Takes no ownership: p must stay alive until it is replaced. The failure notice is re-armed as
// well.
void setPrompts(Prompts *p)
{
    g_prompts = p ? p : &g_dialogPrompts;
    g_writeFailureReported = false;
}

QString AppTitle()
{
    return QStringLiteral("Quorvel");
}

void ReportSettingsWriteFailure(const QString &file)
{
    // Once per run: a read-only folder would otherwise repeat the message on every change.
    if (g_writeFailureReported)
        return;
    // Set before the box opens: its event loop may run code that fails to write again, which would
    // stack a second box.
    g_writeFailureReported = true;
    prompts().MsgBox(QStringLiteral("設定ファイル %1 に書き込めませんでした。\n"
                                    "変更はこのまま使えますが、次回の起動時には元に戻ります。")
                         .arg(QDir::toNativeSeparators(file)),
                     AppTitle());
}

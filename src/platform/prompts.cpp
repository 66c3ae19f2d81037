#include "platform/prompts.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>

namespace {

class DialogPrompts : public Prompts {
public:
    QString InputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        bool ok = false;
        const QString answer = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                                     QLineEdit::Normal, defaultText, &ok);
        return ok ? answer : QString();
    }

    void MsgBox(const QString &text, const QString &title) override
    {
        QMessageBox::information(QApplication::activeWindow(), title, text, QMessageBox::Ok);
    }
};

DialogPrompts g_dialogPrompts;
Prompts *g_prompts = &g_dialogPrompts;
bool g_writeFailureReported = false;

} // namespace

Prompts &prompts()
{
    return *g_prompts;
}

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
    g_writeFailureReported = true;
    prompts().MsgBox(QStringLiteral("設定ファイル %1 に書き込めませんでした。\n"
                                    "変更はこのまま使えますが、次回の起動時には元に戻ります。")
                         .arg(QDir::toNativeSeparators(file)),
                     AppTitle());
}

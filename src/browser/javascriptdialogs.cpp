/*
 * Shows a page's script dialogs as modal boxes and returns only when the user has answered. Alert
 * and confirm share one message box helper, while prompt builds its own input dialog; both put the
 * site in the title and switch off markup in the page's text.
 */
#include "browser/javascriptdialogs.h"

#include "browser/siteaddress.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

namespace {

// The site, not the whole address: a data: or long address would fill the title bar.
QString messageTitle(const QUrl &page)
{
    return QStringLiteral("Web ページからのメッセージ - ") + SiteOf(page);
}

int showMessage(QWidget *parent, const QUrl &page, const QString &message, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, messageTitle(page), message, buttons, parent);
    // The page's text is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void ShowJavaScriptAlert(QWidget *parent, const QUrl &page, const QString &message)
{
    showMessage(parent, page, message, QMessageBox::Ok);
}

bool ShowJavaScriptConfirm(QWidget *parent, const QUrl &page, const QString &message)
{
    // Esc or closing the box counts as Cancel, so it gives false.
    return showMessage(parent, page, message, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool ShowJavaScriptPrompt(QWidget *parent, const QUrl &page, const QString &message, const QString &defaultValue,
                          QString *result)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Web ページからの入力 - ") + SiteOf(page));
    dialog.setLabelText(message);
    dialog.setTextValue(defaultValue);
    // The input dialog has no setter for its label's format, so the label is looked up as a child.
    // It exists only once setLabelText has run.
    if (auto *label = dialog.findChild<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On Cancel *result is left untouched; a null result is allowed.
    if (result)
        *result = dialog.textValue();
    return true;
}

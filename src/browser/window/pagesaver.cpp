/*
 * Asks for a path and one of three save forms, then hands both to the window's web view. The rows
 * of one table supply the dialog's filters, the extension and the format, so a filter's position
 * in the list is also its row in the table.
 */
#include "browser/window/pagesaver.h"

#include "browser/downloads/downloadmanager.h"
#include "browser/downloads/safefilename.h"
#include "browser/webview.h"
#include "browser/window/frmbrowser.h"
#include "platform/prompts.h"

#include <QDir>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace {

struct SaveChoice {
    const char *filter;
    const char *extension;
    WebView::SaveFormat format;
};

// The first is the dialog's choice at the start.
const SaveChoice kChoices[] = {
    {"完全なWebページ (*.html)", ".html", WebView::SaveFormat::Complete},
    {"Webページ、単一ファイル (*.mhtml)", ".mhtml", WebView::SaveFormat::SingleFile},
    {"Webページ、HTMLのみ (*.html)", ".html", WebView::SaveFormat::HtmlOnly},
};

} // namespace

void PageSaver::SaveAs(frmBrowser *window)
{
    QStringList filters;
    for (const SaveChoice &choice : kChoices)
        filters << QString::fromUtf8(choice.filter);
    const QString name = SafeFileName(window->brwWebBrowser->LocationName()) + QLatin1String(kChoices[0].extension);
    // The window can be destroyed while the dialog is open, so this guard is tested before the
    // view is used again.
    const QPointer<frmBrowser> alive(window);
    QString chosenFilter;
    QString path = prompts().SaveFileName(QStringLiteral("名前を付けて保存"), QDir(DownloadManager::Folder()).filePath(name),
                                          filters.join(QStringLiteral(";;")), &chosenFilter);
    if (path.isEmpty() || !alive)
        return;
    // indexOf gives -1 for a text that is not among the filters, such as an empty one; that falls
    // back to row 0.
    const qsizetype index = std::max<qsizetype>(filters.indexOf(chosenFilter), 0);
    const SaveChoice &choice = kChoices[index];
    // The form follows the filter; the dialog does not add its extension here.
    if (!path.endsWith(QLatin1String(choice.extension), Qt::CaseInsensitive))
        path += QLatin1String(choice.extension);
    // With the single-file filter, "a.html" has become "a.html.mhtml" by now, while "a.MHTML"
    // stays as typed.
    window->brwWebBrowser->SavePage(path, choice.format);
}

#include "browser/window/pageprinter.h"

#include "browser/downloads/downloadmanager.h"
#include "browser/downloads/safefilename.h"
#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "platform/prompts.h"

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>

namespace {
QList<const PagePrinter *> g_jobs;
}

// Not a child of the window: the engine paints into the printer on a thread of its own, and
// the printer must outlive that even when the window closes meanwhile.
PagePrinter::PagePrinter(frmBrowser *window) : m_window(window)
{
    g_jobs.append(this);
}

PagePrinter::~PagePrinter()
{
    g_jobs.removeOne(this);
}

bool PagePrinter::Idle(const frmBrowser *window)
{
    for (const PagePrinter *job : std::as_const(g_jobs)) {
        if (job->m_window == window)
            return false;
    }
    return true;
}

void PagePrinter::Print(frmBrowser *window)
{
    if (!Idle(window))
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(window->brwWebBrowser->LocationName());
    const QPointer<frmBrowser> alive(window);
    if (!prompts().PrintDialog(printer.get()) || !alive)
        return;
    auto *job = new PagePrinter(window);
    job->m_printer = std::move(printer);
    connect(window->brwWebBrowser, &WebView::PrintFinished, job, [job](bool success) {
        job->Finish(success, QStringLiteral("印刷しました。"), QStringLiteral("ページを印刷できませんでした。"));
    });
    window->brwWebBrowser->Print(job->m_printer.get());
}

void PagePrinter::SaveAsPdf(frmBrowser *window)
{
    if (!Idle(window))
        return;
    // Where downloads go, named after the page, as a browser saves a page.
    const QString name = SafeFileName(window->brwWebBrowser->LocationName()) + QStringLiteral(".pdf");
    const QPointer<frmBrowser> alive(window);
    QString path = prompts().SaveFileName(QStringLiteral("PDFとして保存"), QDir(DownloadManager::Folder()).filePath(name),
                                          QStringLiteral("PDF ファイル (*.pdf)"));
    if (path.isEmpty() || !alive)
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    auto *job = new PagePrinter(window);
    const QString shown = QDir::toNativeSeparators(path);
    connect(window->brwWebBrowser, &WebView::PdfPrintingFinished, job, [job, shown](const QString &, bool success) {
        job->Finish(success, QStringLiteral("PDF に保存しました: %1").arg(shown),
                    QStringLiteral("PDF ファイル %1 を保存できませんでした。").arg(shown));
    });
    // Without a printer nothing outlives the page: the job goes with it.
    connect(window->brwWebBrowser, &QObject::destroyed, job, &QObject::deleteLater);
    window->brwWebBrowser->PrintToPdf(path, PdfLayout(QLocale::system()));
}

QPageLayout PagePrinter::PdfLayout(const QLocale &locale)
{
    // Letter where the paper in use is Letter; A4 everywhere else, Japan included.
    const QLocale::Territory territory = locale.territory();
    const bool letter = territory == QLocale::UnitedStates || territory == QLocale::Canada
                        || territory == QLocale::Mexico || territory == QLocale::Philippines
                        || territory == QLocale::Chile || territory == QLocale::Colombia;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void PagePrinter::Finish(bool success, const QString &done, const QString &failed)
{
    // Called from the window's own web view, so the window is there. It is idle again before
    // the message box, which runs an event loop.
    frmBrowser *window = m_window;
    window->brwWebBrowser->disconnect(this);
    m_window = nullptr;
    deleteLater();
    window->Panel(1)->setText(success ? done : failed);
    if (!success)
        prompts().MsgBox(failed, AppTitle());
}

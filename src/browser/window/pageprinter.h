#pragma once
// Printing a browser window's page: through the system's print dialog, or into a PDF file.
// One job at a time per window; the job reports its end in the window's status bar, and a
// failure in a message box.

#include <QObject>
#include <QPointer>

#include <memory>

class QLocale;
class QPageLayout;
class QPrinter;
class frmBrowser;

class PagePrinter : public QObject {
    Q_OBJECT
public:
    ~PagePrinter() override;

    static void Print(frmBrowser *window);
    static void SaveAsPdf(frmBrowser *window);
    // The PDF's paper, the locale's (A4 or Letter), upright, with margins of 10 mm.
    static QPageLayout PdfLayout(const QLocale &locale);

private:
    explicit PagePrinter(frmBrowser *window);
    // False while a job of the window is under way.
    static bool Idle(const frmBrowser *window);
    void Finish(bool success, const QString &done, const QString &failed);

    QPointer<frmBrowser> m_window;
    std::unique_ptr<QPrinter> m_printer;
};

// The bare-engine side of bench_startup: one QWebEngineView on a named disk profile (as
// Quorvel keeps its profile) with strict site isolation (as Quorvel runs its engine), loading
// the page given as the only argument.

#include "benchenvironment.h"

#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    BenchEnvironment::UseStrictSiteIsolation();
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWebEngineProfile profile(QStringLiteral("Default"));
    int rc = 0;
    {
        QWebEngineView view;
        view.setPage(new QWebEnginePage(&profile, &view));
        view.resize(BenchEnvironment::BareViewSize());
        view.show();
        view.load(QUrl(QString::fromLocal8Bit(argv[1])));
        rc = app.exec();
    }
    return rc;
}

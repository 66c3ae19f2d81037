// The bare-engine side of bench_windows and bench_scaling: top-level QWebEngineViews on one
// named disk profile, as Quorvel's windows use, each page in its own view, with strict site
// isolation as Quorvel has it. Arguments: the home page and the page; or "--scaling" and the
// addresses of the windows, the first of them the home page.

#include "benchenvironment.h"
#include "scalingscenario.h"
#include "windowscenario.h"

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

class BaselineSide : public WindowSide {
public:
    explicit BaselineSide(const QString &home) : m_home(home), m_profile(QStringLiteral("Default")) {}

    QWebEnginePage *OpenFirst() override { return Open(m_home); }
    QWebEnginePage *Open(const QString &address) override
    {
        auto *view = new QWebEngineView;
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->setPage(new QWebEnginePage(&m_profile, view));
        view->resize(BenchEnvironment::BareViewSize());
        view->show();
        view->load(QUrl(address));
        return view->page();
    }
    void Close(QWebEnginePage *page) override { QWebEngineView::forPage(page)->close(); }
    void CloseAll() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *view = qobject_cast<QWebEngineView *>(w))
                view->close();
        }
    }

private:
    QString m_home;
    QWebEngineProfile m_profile;
};

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment::UseStrictSiteIsolation();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() > 1 && arguments.first() == QLatin1String("--scaling")) {
        BaselineSide side(arguments.at(1));
        return RunScalingScenario(side, arguments.mid(1));
    }
    if (arguments.size() != 2)
        return 2;
    BaselineSide side(arguments.at(0));
    return RunWindowScenario(side, arguments.at(1));
}

// The bare-engine side of bench_windows: top-level QWebEngineViews on one named disk profile,
// as Quorvel's windows use, each page in its own view. Arguments: the home page and the page.

#include "windowscenario.h"

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The size of the web view inside a Quorvel window as the frame first places it.
const QSize kViewSize(486, 259);

class BaselineSide : public WindowSide {
public:
    explicit BaselineSide(const QString &home) : m_home(home), m_profile(QStringLiteral("Default")) {}

    QWebEnginePage *OpenFirst() override { return Open(m_home); }
    QWebEnginePage *Open(const QString &address) override
    {
        auto *view = new QWebEngineView;
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->setPage(new QWebEnginePage(&m_profile, view));
        view->resize(kViewSize);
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
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    BaselineSide side(QString::fromLocal8Bit(argv[1]));
    return RunWindowScenario(side, QString::fromLocal8Bit(argv[2]));
}

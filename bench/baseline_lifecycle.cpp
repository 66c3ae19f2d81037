// The bare-engine side of bench_lifecycle: top-level QWebEngineViews on one named disk profile,
// with strict site isolation, as Quorvel runs its engine. Hidden views are hidden as the bare
// engine can (hide()), frozen and discarded by setting their pages' lifecycle state. Arguments:
// the address of every view.

#include "benchenvironment.h"
#include "lifecyclescenario.h"

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

class BaselineSide : public LifecycleSide {
public:
    BaselineSide() : m_profile(QStringLiteral("Default")) {}
    ~BaselineSide() override { qDeleteAll(m_views); }

    QWebEnginePage *Open(const QString &address) override
    {
        auto *view = new QWebEngineView;
        view->setPage(new QWebEnginePage(&m_profile, view));
        view->resize(BenchEnvironment::BareViewSize());
        view->show();
        view->load(QUrl(address));
        m_views.append(view);
        return view->page();
    }
    void ShowAll() override
    {
        for (QWebEngineView *view : m_views)
            view->show();
    }
    void Hide(const QList<QWebEnginePage *> &hidden, const QList<QWebEnginePage *> &) override
    {
        for (QWebEnginePage *page : hidden)
            QWebEngineView::forPage(page)->hide();
    }
    void Freeze(const QList<QWebEnginePage *> &pages) override { setState(pages, QWebEnginePage::LifecycleState::Frozen); }
    void Discard(const QList<QWebEnginePage *> &pages) override
    {
        setState(pages, QWebEnginePage::LifecycleState::Discarded);
    }
    // Shown, the page becomes active by itself (a discarded one loads again).
    void Bring(QWebEnginePage *page) override { QWebEngineView::forPage(page)->show(); }

private:
    static void setState(const QList<QWebEnginePage *> &pages, QWebEnginePage::LifecycleState state)
    {
        for (QWebEnginePage *page : pages)
            page->setLifecycleState(state);
    }

    QWebEngineProfile m_profile;
    QList<QWebEngineView *> m_views;
};

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment::UseStrictSiteIsolation();
    QApplication app(argc, argv);
    const QStringList addresses = app.arguments().mid(1);
    if (addresses.isEmpty())
        return 2;
    BaselineSide side;
    return RunLifecycleScenario(side, addresses);
}

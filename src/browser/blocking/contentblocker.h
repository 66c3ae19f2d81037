#pragma once
// The one content blocker of the program: the compiled filters (made in the background from
// the lists, or read from their cache), the user's choices, and the verdict on each request.

#include <QObject>
#include <QSet>
#include <QUrl>
#include <atomic>
#include <future>
#include <memory>

class FilterEngine;
class ListUpdater;

class ContentBlocker : public QObject {
    Q_OBJECT
public:
    static ContentBlocker *instance();

    // Whether the request is to be refused. type: RequestType bits; page: the address of the
    // page that asked, empty when none did.
    bool ShouldBlock(const QUrl &address, const QUrl &page, quint32 type);
    // Whether the new window a page at opener asks for is to be refused.
    bool BlocksPopup(const QUrl &address, const QUrl &opener);
    // The element-hiding rules for a page at this address, empty where none apply;
    // *sharedGeneric tells whether the page also takes those of GenericHidingScript.
    QByteArray StyleSheet(const QUrl &page, bool *sharedGeneric);
    // The script that hides with the rules for every page, made once for each set of filters.
    QString GenericHidingScript() const { return QString::fromUtf8(m_genericScript); }

    bool Ready() const { return m_engine != nullptr; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool IsSiteDisabled(const QString &host) const;
    // From a private window the choice is kept for this run only.
    void SetSiteDisabled(const QString &host, bool disabled, bool forThisRunOnly = false);
    void SetDisabledSites(const QStringList &sites);
    void SetOwnFilters(const QString &filters);
    void AddList(const QString &address);
    void RemoveList(const QString &address);
    // Fetches every list now, whatever their age.
    void UpdateNow();
    // An ordinary profile is in use: the compiled filters may be kept on disk. Until then
    // (private windows only) nothing is written.
    static void UseDisk();
    // Reads the cache again, or compiles the lists where it does not fit them, off the UI thread.
    void Reload();

    struct ListInfo {
        QString address;
        QString title;
        int rules = 0;
        int skipped = 0;
        QString path; // empty while the list has no copy yet
    };
    QVector<ListInfo> Lists() const { return m_lists; }
    std::shared_ptr<const FilterEngine> Engine() const { return m_engine; }

signals:
    // A request of the page at this address was refused.
    void RequestBlocked(const QUrl &page);
    // The filters of the current lists and own filters are in use (first load, a changed
    // list, the user's own filters).
    void FiltersChanged();

private:
    // What a load in the background made.
    struct Loaded {
        std::shared_ptr<const FilterEngine> engine;
        QVector<ListInfo> lists;
        QByteArray genericScript; // UTF-8: half the size, and kept while the filters are in use
        bool written = false;
        int generation = 0;
    };

    ContentBlocker();
    void UseEngine(const Loaded &loaded);
    // Until the first filters are in use, waits for them while they are read from the cache: no
    // request goes out that they would have blocked. Lists being compiled are not waited for.
    void awaitFirstEngine();
    bool firstEngineReady() const;
    // Waits for the whole first load and uses it at once: a document about to be requested
    // finds the hiding script for every page in place.
    void takeFirstLoad();

    std::shared_ptr<const FilterEngine> m_engine;
    // The first load while it runs: its filters, and all it makes.
    std::shared_future<std::shared_ptr<const FilterEngine>> m_firstEngine;
    std::shared_future<Loaded> m_firstLoad;
    std::shared_ptr<std::atomic<bool>> m_firstCompiling; // the first load found no cache
    int m_generation = 0;
    int m_usedGeneration = 0;
    QVector<ListInfo> m_lists;
    QByteArray m_genericScript;
    bool m_enabled = true;
    bool m_cacheWritten = false;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    QStringList m_disabledSites;
    ListUpdater *m_updater = nullptr;
    // The last page asked about and what its own address exempts it from.
    QByteArray m_lastPage;
    quint16 m_lastPageExceptions = 0;
};

#include "browser/blocking/contentblocker.h"

#include "browser/blocking/blockingsettings.h"
#include "browser/blocking/filtercache.h"
#include "browser/blocking/filterengine.h"
#include "browser/blocking/filterlistparser.h"
#include "browser/blocking/filterrequest.h"
#include "browser/blocking/hidingscript.h"
#include "browser/blocking/hostnames.h"
#include "browser/blocking/listupdater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_LOGGING_CATEGORY(lcBlocking, "quorvel.blocking", QtWarningMsg)

namespace {

QPointer<ContentBlocker> g_blocker;
bool g_useDisk = false;

// A list bigger than this is not read: no real one comes near it.
constexpr qint64 kMaxListBytes = 64 * 1024 * 1024;

struct Sources {
    QStringList addresses;
    QStringList paths;
    QString ownFilters;
};

Sources currentSources()
{
    Sources s;
    s.addresses = BlockingSettings::ListAddresses();
    for (const QString &address : s.addresses)
        s.paths << BlockingSettings::ListPath(address);
    s.ownFilters = BlockingSettings::OwnFilters();
    return s;
}

// What the cache was made from: each list's file, size and time, and the user's filters.
quint64 fingerprint(const Sources &s)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int i = 0; i < s.paths.size(); ++i) {
        const QFileInfo info(s.paths.at(i));
        hash.addData(s.addresses.at(i).toUtf8() + '\n' + s.paths.at(i).toUtf8() + '\n'
                     + QByteArray::number(info.size()) + '\n'
                     + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n');
    }
    hash.addData(s.ownFilters.toUtf8());
    quint64 value = 0;
    memcpy(&value, hash.result().constData(), sizeof value);
    return value;
}

QVector<ContentBlocker::ListInfo> readListInfo(const QString &path, quint64 print)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QStringLiteral("sources")).toString() != QString::number(print))
        return {};
    QVector<ContentBlocker::ListInfo> lists;
    for (const QJsonValue &value : root.value(QStringLiteral("lists")).toArray()) {
        const QJsonObject o = value.toObject();
        ContentBlocker::ListInfo info;
        info.address = o.value(QStringLiteral("address")).toString();
        info.title = o.value(QStringLiteral("title")).toString();
        info.path = o.value(QStringLiteral("path")).toString();
        info.rules = o.value(QStringLiteral("rules")).toInt();
        info.skipped = o.value(QStringLiteral("skipped")).toInt();
        lists << info;
    }
    return lists;
}

bool writeListInfo(const QString &path, quint64 print, const QVector<ContentBlocker::ListInfo> &lists)
{
    QJsonArray array;
    for (const ContentBlocker::ListInfo &info : lists) {
        array.append(QJsonObject{{QStringLiteral("address"), info.address}, {QStringLiteral("title"), info.title},
                                 {QStringLiteral("path"), info.path}, {QStringLiteral("rules"), info.rules},
                                 {QStringLiteral("skipped"), info.skipped}});
    }
    const QJsonObject root{{QStringLiteral("sources"), QString::number(print)}, {QStringLiteral("lists"), array}};
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson()) > 0 && file.commit();
}

} // namespace

ContentBlocker *ContentBlocker::instance()
{
    if (!g_blocker) {
        g_blocker = new ContentBlocker;
        g_blocker->setParent(QCoreApplication::instance());
    }
    return g_blocker;
}

ContentBlocker::ContentBlocker()
    : m_enabled(BlockingSettings::Enabled()), m_disabledSites(BlockingSettings::DisabledSites())
{
    m_updater = new ListUpdater(this);
    connect(m_updater, &ListUpdater::ListUpdated, this, &ContentBlocker::Reload);
    Reload();
}

void ContentBlocker::Reload()
{
    if (m_rebuilding) {
        m_rebuildAgain = true;
        return;
    }
    // Turned off, the blocker holds no filters: they are read or compiled when it is turned on.
    if (!m_enabled)
        return;
    m_rebuilding = true;
    const Sources sources = currentSources();
    const QString cachePath = BlockingSettings::CachePath();
    QPointer<ContentBlocker> self(this);
    const bool useDisk = g_useDisk;
    auto engineDone = std::make_shared<std::promise<std::shared_ptr<const FilterEngine>>>();
    auto done = std::make_shared<std::promise<Loaded>>();
    auto compiling = std::make_shared<std::atomic<bool>>(false);
    if (!m_engine) {
        m_firstEngine = engineDone->get_future().share();
        m_firstLoad = done->get_future().share();
        m_firstCompiling = compiling;
    }
    const int generation = ++m_generation;
    QThreadPool::globalInstance()->start([self, sources, cachePath, useDisk, engineDone, done, generation, compiling] {
        const quint64 print = fingerprint(sources);
        Loaded loaded;
        loaded.generation = generation;
        // The cache holds the filters, its side file what the lists are: a start reads no list.
        loaded.lists = readListInfo(cachePath + QStringLiteral(".lists"), print);
        if (loaded.lists.size() == sources.addresses.size())
            loaded.engine = FilterCache::Read(cachePath, print);
        loaded.written = loaded.engine != nullptr;
        if (!loaded.engine) {
            compiling->store(true);
            QVector<ParsedFilterList> parsed;
            loaded.lists.clear();
            for (int i = 0; i < sources.addresses.size(); ++i) {
                ListInfo info;
                info.address = sources.addresses.at(i);
                info.path = sources.paths.at(i);
                QFile file(info.path);
                if (!info.path.isEmpty() && file.open(QIODevice::ReadOnly) && file.size() <= kMaxListBytes)
                    parsed << ParseFilterList(file.readAll());
                else
                    parsed << ParsedFilterList();
                info.title = QString::fromUtf8(parsed.last().title);
                info.rules = parsed.last().rules;
                info.skipped = parsed.last().unsupported + parsed.last().notUnderstood;
                loaded.lists << info;
            }
            parsed << ParseFilterList(sources.ownFilters.toUtf8());
            loaded.engine = FilterEngine::Compile(parsed);
            loaded.written = useDisk && FilterCache::Write(cachePath, print, *loaded.engine)
                             && writeListInfo(cachePath + QStringLiteral(".lists"), print, loaded.lists);
            if (useDisk && !loaded.written)
                qCWarning(lcBlocking) << "The compiled filters could not be saved";
            // Saved, they are used from the file, as at the next start, not from the heap.
            if (loaded.written) {
                if (auto saved = FilterCache::Read(cachePath, print))
                    loaded.engine = std::move(saved);
            }
        }
        engineDone->set_value(loaded.engine);
        loaded.genericScript = HidingScript::ForEveryPage(loaded.engine->GenericStyleSheet()).toUtf8();
        // The check and the script read all of the filters; requests need few of them.
        loaded.engine->LetPagesGo();
#ifdef __GLIBC__
        // The parse and the script's making leave freed pages in this thread's heap.
        malloc_trim(0);
#endif
        done->set_value(loaded);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, loaded] {
            if (self)
                self->UseEngine(loaded);
        }, Qt::QueuedConnection);
    });
}

void ContentBlocker::UseEngine(const Loaded &loaded)
{
    // The first load may have been taken already, before its own hand-over came.
    if (loaded.generation <= m_usedGeneration)
        return;
    m_usedGeneration = loaded.generation;
    m_rebuilding = false;
    m_firstEngine = {};
    m_firstLoad = {};
    m_firstCompiling.reset();
    // Turned off while they were made: they are not kept.
    if (!m_enabled) {
        m_rebuildAgain = false;
        return;
    }
    m_engine = loaded.engine;
    m_lists = loaded.lists;
    m_cacheWritten = loaded.written;
    m_genericScript = loaded.genericScript;
    m_lastPage.clear();
    // Filters made from sources that changed meanwhile are used until the next ones are
    // ready, but only those of the current sources are announced.
    if (m_rebuildAgain) {
        m_rebuildAgain = false;
        Reload();
        return;
    }
    emit FiltersChanged();
    if (g_useDisk && !m_cacheWritten)
        Reload();
}

void ContentBlocker::awaitFirstEngine()
{
    // Read from the cache this takes a few milliseconds. A first start compiles the lists, which
    // takes the better part of a second: the program is not held up for that, and requests go
    // unfiltered until the filters are there.
    while (!m_engine && m_firstEngine.valid()) {
        if (m_firstEngine.wait_for(std::chrono::milliseconds(2)) == std::future_status::ready) {
            m_engine = m_firstEngine.get();
            m_lastPage.clear();
        } else if (m_firstCompiling && m_firstCompiling->load()) {
            return;
        }
    }
}

bool ContentBlocker::firstEngineReady() const
{
    return m_firstEngine.valid() && m_firstEngine.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ContentBlocker::takeFirstLoad()
{
    if (m_firstLoad.valid()) {
        const Loaded loaded = m_firstLoad.get();
        UseEngine(loaded);
    }
}

bool ContentBlocker::ShouldBlock(const QUrl &address, const QUrl &page, quint32 type)
{
    if (!m_enabled)
        return false;
    if (type != RequestType::Document)
        awaitFirstEngine();
    // A page's own document waits for no lists still being compiled (only a $document filter
    // could stop it), but for the hiding script of filters already read: its elements are
    // then hidden from its first paint.
    else if (firstEngineReady())
        takeFirstLoad();
    if (!m_engine)
        return false;
    const QString pageHost = page.host();
    if (IsSiteDisabled(pageHost))
        return false;
    const QByteArray pageUrl = page.toEncoded();
    if (pageUrl != m_lastPage) {
        m_lastPage = pageUrl;
        m_lastPageExceptions = pageUrl.isEmpty() ? 0 : m_engine->PageExceptions(pageUrl);
    }
    if (m_lastPageExceptions & FilterEngine::NoBlocking)
        return false;
    const bool blocked = m_engine->Blocks(FilterRequest(address, page, type));
    if (blocked)
        emit RequestBlocked(page);
    return blocked;
}

bool ContentBlocker::BlocksPopup(const QUrl &address, const QUrl &opener)
{
    return ShouldBlock(address, opener, RequestType::Popup);
}

QByteArray ContentBlocker::StyleSheet(const QUrl &page, bool *sharedGeneric)
{
    // Turned off, no profile holds rules for every page either: the page needs nothing.
    *sharedGeneric = !m_enabled;
    if (!m_enabled || IsSiteDisabled(page.host()))
        return {};
    // Before the first filters are there, the page is left to the rules for every page.
    if (!m_engine && !firstEngineReady()) {
        *sharedGeneric = true;
        return {};
    }
    awaitFirstEngine();
    const QByteArray host = Hostnames::ToAce(page.host());
    return m_engine->StyleSheet(host, m_engine->PageExceptions(page.toEncoded()), sharedGeneric);
}

void ContentBlocker::UseDisk()
{
    if (g_useDisk)
        return;
    g_useDisk = true;
    ContentBlocker *blocker = g_blocker;
    if (blocker && blocker->m_engine && !blocker->m_cacheWritten)
        blocker->Reload();
}

void ContentBlocker::SetEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    BlockingSettings::SetEnabled(on);
    if (on) {
        // A load still under way is used when it comes.
        if (!m_rebuilding)
            Reload();
        return;
    }
    // The filters and the hiding script go: profiles drop the script, pages their rules.
    m_engine.reset();
    m_genericScript.clear();
    m_lists.clear();
    m_cacheWritten = false;
    m_lastPage.clear();
    emit FiltersChanged();
}

bool ContentBlocker::IsSiteDisabled(const QString &host) const
{
    if (host.isEmpty())
        return false;
    for (const QString &site : m_disabledSites) {
        if (host.compare(site, Qt::CaseInsensitive) == 0 || host.endsWith(QLatin1Char('.') + site, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void ContentBlocker::SetSiteDisabled(const QString &host, bool disabled, bool forThisRunOnly)
{
    BlockingSettings::SetSiteDisabled(host, disabled, forThisRunOnly);
    m_disabledSites = BlockingSettings::DisabledSites() + BlockingSettings::DisabledForThisRun();
}

void ContentBlocker::SetDisabledSites(const QStringList &sites)
{
    BlockingSettings::SetDisabledSites(sites);
    m_disabledSites = sites + BlockingSettings::DisabledForThisRun();
}

void ContentBlocker::SetOwnFilters(const QString &filters)
{
    if (filters == BlockingSettings::OwnFilters())
        return;
    BlockingSettings::SetOwnFilters(filters);
    Reload();
}

void ContentBlocker::AddList(const QString &address)
{
    QStringList addresses = BlockingSettings::ListAddresses();
    if (address.isEmpty() || addresses.contains(address))
        return;
    BlockingSettings::SetListAddresses(addresses << address);
    m_updater->Fetch(address);
    Reload();
}

void ContentBlocker::RemoveList(const QString &address)
{
    QStringList addresses = BlockingSettings::ListAddresses();
    if (!addresses.removeAll(address))
        return;
    BlockingSettings::SetListAddresses(addresses);
    QFile::remove(BlockingSettings::DownloadedPath(address));
    Reload();
}

void ContentBlocker::UpdateNow()
{
    for (const QString &address : BlockingSettings::ListAddresses())
        m_updater->Fetch(address);
}

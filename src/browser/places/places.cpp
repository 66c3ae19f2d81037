// Places: the writer thread's life, the reading connection and the user's one message.
#include "browser/places/places.h"

#include "browser/places/placesdatabase.h"
#include "browser/places/placestext.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QSqlDatabase>
#include <QTimer>

namespace {
const QString kReader = QStringLiteral("places-ui");
Places *g_places = nullptr;

// Trigrams that between them hold every character of the word, quoted for MATCH: one at each
// third character, and the last three. None for a word of fewer than three.
QStringList coveringTrigrams(const QString &word)
{
    const QList<uint> characters = word.toUcs4();
    QStringList trigrams;
    const auto take = [&](qsizetype at) {
        QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData() + at), 3);
        trigrams << u'"' + trigram.replace(u'"', QLatin1String("\"\"")) + u'"';
    };
    for (qsizetype at = 0; at + 3 <= characters.size(); at += 3)
        take(at);
    if (characters.size() > 3 && characters.size() % 3 != 0)
        take(characters.size() - 3);
    return trigrams;
}
} // namespace

Places *Places::Instance()
{
    if (!g_places) {
        g_places = new Places;
        static bool routineAdded = false;
        if (!std::exchange(routineAdded, true)) {
            // Clean-up routines run last added first: Qt SQL adds the one that ends every
            // connection when its drivers are first looked at, so that is done before, and the
            // writer's last batch is written before the connections go.
            QSqlDatabase::drivers();
            qAddPostRoutine(&Places::Shutdown);
        }
    }
    return g_places;
}

void Places::Shutdown()
{
    delete std::exchange(g_places, nullptr);
}

bool Places::Exists()
{
    return g_places || QFileInfo::exists(PlacesDatabase::Path());
}

Places::Places() : m_thread(new QThread), m_writer(new PlacesWriter)
{
    m_thread->setObjectName(QStringLiteral("places writer"));
    m_writer->moveToThread(m_thread);
    connect(m_writer, &PlacesWriter::Opened, m_writer,
            [this](bool available, const QString &) {
                m_available = available;
                m_checked = true;
            },
            Qt::DirectConnection);
    connect(m_writer, &PlacesWriter::Opened, this, [this](bool, const QString &message) {
        Tell(message);
        emit Opened();
    });
    connect(m_writer, &PlacesWriter::WriteFailed, this, [this] {
        Tell(QStringLiteral("履歴とブックマークをデータベースに書き込めませんでした。"
                            "ディスクの空きと %1 の書き込み権限を確かめてください。")
                 .arg(PlacesDatabase::Path()));
    });
    connect(m_writer, &PlacesWriter::Written, this, &Places::Written);
    m_thread->start();
    QMetaObject::invokeMethod(m_writer, &PlacesWriter::Open, Qt::QueuedConnection);
}

Places::~Places()
{
    QMetaObject::invokeMethod(m_writer, &PlacesWriter::Close, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // Before the writer, which holds the folder of a copy the reader may have open.
    m_queries.clear(); // the statements go before their connection
    PlacesDatabase::Disconnect(kReader);
    delete m_writer;
    delete m_thread;
}

void Places::Tell(const QString &message)
{
    // Once a run: a full disk would otherwise ask after every page.
    if (message.isEmpty() || std::exchange(m_told, true))
        return;
    // After the current event: the check may finish inside a window's construction.
    QTimer::singleShot(0, this, [message] { prompts().MsgBox(message, AppTitle()); });
}

void Places::WaitUntilOpen()
{
    if (m_open)
        return;
    // Queued calls run in order: this one returns once the check has run.
    QMetaObject::invokeMethod(m_writer, [] {}, Qt::BlockingQueuedConnection);
    m_open = true;
}

bool Places::Available()
{
    WaitUntilOpen();
    return m_available;
}

void Places::Post(PlacesWriter::Job job)
{
    m_writer->Post(std::move(job));
}

void Places::Flush()
{
    WaitUntilOpen();
    QMetaObject::invokeMethod(m_writer, &PlacesWriter::Drain, Qt::BlockingQueuedConnection);
}

QSqlDatabase Places::Reader()
{
    if (!Available())
        return QSqlDatabase();
    QSqlDatabase db = PlacesDatabase::Connect(kReader, m_writer->Access(), m_writer->FilePath());
    if (m_textIndex < 0 && db.isOpen())
        m_textIndex = PlacesDatabase::HasTextIndex(db) ? 1 : 0;
    return db;
}

QSqlQuery &Places::ReaderQuery(const QString &sql)
{
    const auto [found, added] = m_queries.try_emplace(sql, Reader());
    QSqlQuery &query = found->second;
    if (added) {
        query.setForwardOnly(true);
        query.prepare(sql);
    }
    return query;
}

QString Places::WordsCondition(const QStringList &words, const QString &table, QVariantList *values, bool useIndex)
{
    Reader();
    QStringList conditions{QStringLiteral("1")};
    QStringList trigrams;
    for (const QString &word : words) {
        // The index keeps which rows hold each three characters, not where: it narrows the rows
        // down, and the text itself decides.
        conditions << QStringLiteral("instr(%1, ?) > 0").arg(PlacesText::TextSql());
        values->append(word);
        if (useIndex && m_textIndex == 1)
            trigrams << coveringTrigrams(word);
    }
    if (!trigrams.isEmpty()) {
        conditions << QStringLiteral("id IN (SELECT rowid FROM %1_text WHERE %1_text MATCH ?)").arg(table);
        values->append(trigrams.join(u' '));
    }
    return conditions.join(QLatin1String(" AND "));
}

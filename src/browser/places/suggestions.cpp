// Suggestions: the first row for the typed text, then the best of bookmarks, registered pages
// and history.
#include "browser/places/suggestions.h"

#include "app/basquorvel.h"
#include "browser/address/addressinput.h"
#include "browser/places/bookmarkstore.h"
#include "browser/places/historystore.h"
#include "browser/places/placestext.h"

#include <QHash>

#include <algorithm>

namespace {

// A row with the number it is ranked by: its frecency, plus kChosenBonus for a bookmark or
// registered page.
struct Candidate {
    Suggestions::Row row;
    int score;
};

bool holdsAll(const QString &text, const QStringList &words)
{
    // The text is brought to the form the words already have from SearchWords. Each word may stand
    // anywhere, even inside another word, and in any order.
    const QString form = PlacesText::SearchForm(text);
    return std::all_of(words.cbegin(), words.cend(), [&form](const QString &w) { return form.contains(w); });
}

// Keeps the best score of each address; a bookmark or registered page keeps its kind.
void offer(QList<Candidate> &candidates, QHash<QString, qsizetype> &byUrl, Candidate candidate)
{
    // byUrl holds positions in candidates rather than pointers, because an append may move the
    // elements.
    const auto found = byUrl.constFind(candidate.row.url);
    if (found == byUrl.cend()) {
        // The size before the append is the position the new candidate gets, so these two lines
        // must keep their order.
        byUrl.insert(candidate.row.url, candidates.size());
        candidates.append(std::move(candidate));
        return;
    }
    Candidate &kept = candidates[*found];
    if (candidate.score > kept.score) {
        kept.score = candidate.score;
        // A bookmark scored 150 and then offered as history with 300 ranks by 300 but still shows
        // as the bookmark, with its own title.
        if (kept.row.kind == Suggestions::Kind::History)
            kept.row = candidate.row;
    }
}

} // namespace

namespace Suggestions {

QList<Row> For(const QString &typed, bool fromDatabase)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    QList<Row> rows;
    if (AddressInput::IsAddress(text))
        rows.append({Kind::Address, text, text});
    else
        rows.append({Kind::Search, QStringLiteral("「%1」を検索").arg(text), text});
    // Nothing in history is that long: a pasted megabyte is not looked for.
    if (!fromDatabase || text.size() > PlacesText::kMaxAddress)
        return rows;

    const QStringList words = PlacesText::SearchWords(text);
    QList<Candidate> candidates;
    QHash<QString, qsizetype> byUrl;
    // Bookmarks and registered pages are offered before history, so that a page found in several
    // of them has its chosen kind in place first.
    for (const PlacesBookmarks::Item &bookmark : PlacesBookmarks::Matches(words, kMaxRows)) {
        offer(candidates, byUrl,
              {{Kind::Bookmark, bookmark.title, bookmark.url}, PlacesHistory::FrecencyOf(bookmark.url) + kChosenBonus});
    }
    for (qint16 i = 1; i <= kPageCount; ++i) {
        const PageEntry &page = basQuorvel.g_Pages[i];
        // Unregistered slots are skipped; the others are matched here in memory, by title and
        // address together.
        if (page.Url.trimmed().isEmpty() || !holdsAll(page.Title + u' ' + page.Url, words))
            continue;
        offer(candidates, byUrl,
              {{Kind::RegisteredPage, page.Title, page.Url}, PlacesHistory::FrecencyOf(page.Url) + kChosenBonus});
    }
    for (const PlacesHistory::Page &page : PlacesHistory::Matches(words, kMaxRows))
        offer(candidates, byUrl, {{Kind::History, page.title, page.url}, page.frecency});
    // Stable, so equal scores keep the order of offering: a bookmark of frecency 60 scores 200
    // with the bonus and stays ahead of a history page of 200.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
    for (const Candidate &candidate : candidates) {
        // The first row counts towards kMaxRows too, so at most nine candidates follow it.
        if (rows.size() == kMaxRows)
            break;
        if (candidate.row.url != text)
            rows.append(candidate.row);
    }
    return rows;
}

} // namespace Suggestions

/*
 * Turns the text of a filter list into request filters, hiding selectors and the keys of cancelled
 * filters, a line at a time. ParseFilterList cuts the lines, reads expiry and title from comments
 * and hands the rest to parseLine, which picks the cosmetic or the network parser by the marker it
 * finds. Both fill a filter of their own and append to the shared ParsedFilterList only just
 * before they return Taken, so a refused line leaves nothing but a count. One domain or option
 * that cannot be applied drops the whole line, since the filter without it could match more.
 */
#include "browser/blocking/filterlistparser.h"

#include "browser/blocking/filterrequest.h"
#include "browser/blocking/hostnames.h"
#include "browser/blocking/patternmatch.h"

#include <QString>

#include <cstring>

namespace {

// What became of a line; each value feeds one counter in ParseFilterList. Unsupported stands for
// syntax that is recognized but not applied, NotUnderstood for lines that are malformed or too
// long. The counts are all a caller learns of skipped lines.
enum class Outcome { Taken, Unsupported, NotUnderstood };

// Names are lower-case and without "~", because parseOptions lowers and strips an option before it
// compares. Two names may share a bit, as "css" and "stylesheet" do.
struct TypeOption {
    const char *name;
    quint32 type;
};
// "document" is not in the table: it sets a page flag besides its bit and has no negated form, so
// parseOptions treats it apart.
const TypeOption kTypeOptions[] = {
    {"script", RequestType::Script},
    {"image", RequestType::Image},
    {"stylesheet", RequestType::Stylesheet},
    {"css", RequestType::Stylesheet},
    {"xmlhttprequest", RequestType::XmlHttpRequest},
    {"xhr", RequestType::XmlHttpRequest},
    {"subdocument", RequestType::Subdocument},
    {"frame", RequestType::Subdocument},
    {"font", RequestType::Font},
    {"media", RequestType::Media},
    {"websocket", RequestType::WebSocket},
    {"ping", RequestType::Ping},
    {"beacon", RequestType::Ping},
    {"object", RequestType::Object},
    {"object-subrequest", RequestType::Object},
    {"other", RequestType::Other},
    {"popup", RequestType::Popup},
};

// Options whose effect is more than block or allow (rewriting, headers, pop-unders, ...).
const char *const kUnsupportedOptions[] = {
    "popunder", "redirect", "redirect-rule", "rewrite", "csp", "removeparam", "queryprune",
    "header", "permissions", "replace", "denyallow", "to", "method", "genericblock", "empty", "mp4",
    "inline-script", "inline-font", "cname", "webrtc", "strict1p", "strict3p", "urltransform", "uritransform",
    "specifichide", "shide", "urlskip", "ipaddress", "reason", "requestheader", "responseheader",
};

// Pseudo-classes that only a script could apply, never a style sheet.
const char *const kProceduralSelectors[] = {
    ":-abp-", ":has-text(", ":has(", ":xpath(", ":style(", ":matches-css", ":upward(", ":remove(",
    ":min-text-length(", ":watch-attr(", ":matches-path(", ":contains(", ":others(", ":if(", ":if-not(",
    ":nth-ancestor(", ":matches-attr(", ":matches-prop(", ":remove-attr(", ":remove-class(",
    ":matches-media(", ":-uBO-", ":matches-property(",
};

// A lone "#" opens a comment, but "##" and "#@#" at the start are hiding rules without domains and
// must get through to parseLine.
bool isComment(const QByteArray &line)
{
    return line.startsWith('!') || (line.startsWith('#') && !line.startsWith("##") && !line.startsWith("#@#"));
}

// Gives hours: "4 days" has the digits 4 and a unit that does not start with "hour", so 4 * 24 =
// 96, while "12 hours" gives 12. A bare number counts as days. No digits, zero or a number above
// 1000 gives 0, the same as a list that does not say.
int parseExpires(QByteArray value)
{
    value = value.trimmed().toLower();
    int digits = 0;
    while (digits < value.size() && value.at(digits) >= '0' && value.at(digits) <= '9')
        ++digits;
    bool ok = false;
    const int n = value.left(digits).toInt(&ok);
    if (!ok || n <= 0 || n > 1000)
        return 0;
    const QByteArray unit = value.mid(digits).trimmed();
    return unit.startsWith("hour") ? n : n * 24;
}

// Meant for the result of ToAce: upper-case letters, underscores and non-ASCII bytes fail. An
// empty name would pass, so parseDomains tests for that first.
bool isHostName(const QByteArray &ace)
{
    for (char c : ace) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    }
    return true;
}

// A comma- or bar-separated list of page hosts, "~" for the ones excluded.
bool parseDomains(const QByteArray &list, char separator, QVector<quint32> *include, QVector<quint32> *exclude)
{
    // Splitting an empty list still yields one empty entry, so "domain=" is refused below, as is a
    // trailing separator. Entries ahead of a bad one have been appended by then, so a caller must
    // drop its filter on false.
    for (QByteArray entry : list.split(separator)) {
        entry = entry.trimmed();
        const bool negated = entry.startsWith('~');
        if (negated)
            entry.remove(0, 1);
        // Entities ("example.*") and addresses as domains are not applied.
        if (entry.isEmpty() || entry.endsWith(".*") || entry.contains('/') || entry.contains('*'))
            return false;
        const QByteArray ace = Hostnames::ToAce(QString::fromUtf8(entry));
        if (ace.isEmpty() || !isHostName(ace))
            return false;
        (negated ? exclude : include)->append(Hostnames::Hash(ace));
    }
    return true;
}

// Asked last, after the names that are applied. The name comes lower-case and without its value,
// so "csp=..." is found as "csp".
bool isUnsupportedOption(const QByteArray &name)
{
    for (const char *option : kUnsupportedOptions) {
        if (name == option)
            return true;
    }
    return false;
}

// Reads what follows the "$" into flags, domains and types. Types are gathered in two sets and
// combined after the loop, so the order of the options does not change the result. The Exception
// flag must be set already, as the checks at the end depend on it.
Outcome parseOptions(const QByteArray &options, ParsedNetworkFilter *filter, bool *badFilter)
{
    quint32 positive = 0;
    quint32 negative = 0;
    for (const QByteArray &raw : options.split(',')) {
        QByteArray option = raw.trimmed();
        const int equals = option.indexOf('=');
        const QByteArray name = (equals < 0 ? option : option.left(equals)).toLower();
        const QByteArray value = equals < 0 ? QByteArray() : option.mid(equals + 1);
        const bool negated = name.startsWith('~');
        const QByteArray bare = negated ? name.mid(1) : name;
        if (bare == "third-party" || bare == "3p") {
            // The two party options are each other's negation: "~third-party" sets the same flag
            // as "first-party".
            filter->flags |= negated ? ParsedNetworkFilter::FirstParty : ParsedNetworkFilter::ThirdParty;
            continue;
        }
        if (bare == "first-party" || bare == "1p") {
            filter->flags |= negated ? ParsedNetworkFilter::ThirdParty : ParsedNetworkFilter::FirstParty;
            continue;
        }
        bool typeFound = false;
        for (const TypeOption &type : kTypeOptions) {
            if (bare == type.name) {
                (negated ? negative : positive) |= type.type;
                typeFound = true;
                break;
            }
        }
        if (typeFound)
            continue;
        // None of the options below has a negated form, so "~important" ends the line here instead
        // of being read as "important".
        if (negated)
            return Outcome::NotUnderstood;
        if (name == "domain" || name == "from") {
            if (!parseDomains(value, '|', &filter->includeDomains, &filter->excludeDomains))
                return Outcome::Unsupported;
        } else if (name == "match-case") {
            filter->flags |= ParsedNetworkFilter::MatchCase;
        } else if (name == "important") {
            filter->flags |= ParsedNetworkFilter::Important;
        } else if (name == "badfilter") {
            *badFilter = true;
        } else if (name == "document" || name == "doc") {
            // Sets both the type bit and the flag. For a blocking filter the check after the loop
            // takes the flag off again and leaves the bit.
            positive |= RequestType::Document;
            filter->flags |= ParsedNetworkFilter::DocumentException;
        } else if (name == "elemhide" || name == "ehide") {
            filter->flags |= ParsedNetworkFilter::ElemHideException;
        } else if (name == "generichide" || name == "ghide") {
            filter->flags |= ParsedNetworkFilter::GenericHideException;
        } else if (name == "all") {
            // Unlike AllButDocument, which covers bits 0 to 10, this takes in Document and Popup
            // as well.
            positive |= RequestType::All;
        } else if (isUnsupportedOption(name)) {
            return Outcome::Unsupported;
        } else {
            return Outcome::NotUnderstood;
        }
    }
    const quint16 pageWide = ParsedNetworkFilter::DocumentException | ParsedNetworkFilter::ElemHideException
                             | ParsedNetworkFilter::GenericHideException;
    if (filter->flags & pageWide) {
        // Only as exceptions; as blocking filters $document blocks the page itself.
        if (!(filter->flags & ParsedNetworkFilter::Exception)) {
            if (filter->flags & (ParsedNetworkFilter::ElemHideException | ParsedNetworkFilter::GenericHideException))
                return Outcome::NotUnderstood;
            filter->flags &= ~ParsedNetworkFilter::DocumentException;
        }
    }
    // Named types count less the negated ones: "script,image,~image" leaves Script. With negated
    // ones alone, "~script" leaves AllButDocument without Script, so Document and Popup come in
    // only when named.
    if (positive)
        filter->types = positive & ~negative;
    else if (negative)
        filter->types = RequestType::AllButDocument & ~negative;
    else
        filter->types = RequestType::AllButDocument;
    // "script,~script" leaves no type to apply to. A page-wide exception passes even so, as its
    // flag has a meaning without types.
    if (!filter->types && !(filter->flags & pageWide))
        return Outcome::NotUnderstood;
    return Outcome::Taken;
}

// Hosts in the pattern ("||日本.jp^") are compared in punycode, as the engine sends them.
QByteArray aceHostPart(const QByteArray &pattern)
{
    // The host ends at the first of these six characters: "日本.jp^ad" is cut into "日本.jp" and
    // "^ad", and the second part goes back on unchanged. A pure ASCII host returns the pattern as
    // it came. An empty result means the host had no punycode form, and parseNetwork refuses the
    // line.
    int end = 0;
    while (end < pattern.size() && !std::memchr("/^*|:?", pattern.at(end), 6))
        ++end;
    const QByteArray host = pattern.left(end);
    bool ascii = true;
    for (char c : host)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return pattern;
    const QByteArray ace = Hostnames::ToAce(QString::fromUtf8(host));
    return ace.isEmpty() ? QByteArray() : ace + pattern.mid(end);
}

// Peels the line from the outside in: "@@", the options, then the anchors; what is left is the
// pattern. "@@||ads.example^$script" ends as "ads.example^" with Exception, HostAnchor and the
// type Script.
Outcome parseNetwork(QByteArray line, ParsedFilterList *list)
{
    ParsedNetworkFilter filter;
    // Taken before anything is cut off, so that it can equal a key built from a $badfilter line.
    filter.key = line;
    if (line.startsWith("@@")) {
        filter.flags |= ParsedNetworkFilter::Exception;
        line.remove(0, 2);
    }
    QByteArray options;
    bool hasOptions = false;
    bool regex = false;
    if (line.startsWith('/')) {
        const int close = line.lastIndexOf('/');
        // A regular expression needs its last "/" at the end or right before "$". "/ads/$script"
        // has it at 4, which gives the expression "ads" and the options "script"; "/banner/ad.js"
        // stays a plain pattern.
        if (close > 0 && (close == line.size() - 1 || line.at(close + 1) == '$')) {
            regex = true;
            hasOptions = close < line.size() - 1;
            options = line.mid(close + 2);
            line = line.mid(1, close - 1);
        }
    }
    if (!regex) {
        // The last "$" separates the options, so an earlier one stays part of the pattern.
        const int dollar = line.lastIndexOf('$');
        if (dollar >= 0) {
            hasOptions = true;
            options = line.mid(dollar + 1);
            line.truncate(dollar);
        }
    }
    if (hasOptions && options.trimmed().isEmpty())
        return Outcome::NotUnderstood;
    bool badFilter = false;
    filter.types = RequestType::AllButDocument;
    if (hasOptions) {
        const Outcome outcome = parseOptions(options, &filter, &badFilter);
        if (outcome != Outcome::Taken)
            return outcome;
    }
    // Comes after parseOptions, so a $badfilter line with an unsupported option has already been
    // refused and cancels nothing.
    if (badFilter) {
        // What it names: the same filter without $badfilter.
        QByteArrayList kept;
        // The other options keep their order and spelling, since the key is plain text:
        // "||a.com^$script,badfilter" names "||a.com^$script", and "||a.com^$badfilter" names
        // "||a.com^" without the "$".
        for (const QByteArray &option : options.split(',')) {
            if (option.trimmed().toLower() != "badfilter")
                kept << option;
        }
        QByteArray key = filter.key.left(filter.key.lastIndexOf('$'));
        if (!kept.isEmpty())
            key += '$' + kept.join(',');
        list->badFilters << key;
        return Outcome::Taken;
    }
    if (regex) {
        if (line.isEmpty() || line.size() > kMaxRegexFilter)
            return Outcome::Unsupported;
        // The expression keeps its case even without MatchCase, as lower-casing would turn "\D"
        // into "\d". It also leaves before the anchor and "*" steps, where "|" and "*" would lose
        // their meaning as part of an expression.
        filter.flags |= ParsedNetworkFilter::Regex;
        filter.pattern = line;
        list->network << std::move(filter);
        return Outcome::Taken;
    }
    // "||" has to be tested before "|", or it would pass for a left anchor with a stray bar behind
    // it.
    if (line.startsWith("||")) {
        filter.anchors |= PatternMatch::HostAnchor;
        line.remove(0, 2);
    } else if (line.startsWith('|')) {
        filter.anchors |= PatternMatch::LeftAnchor;
        line.remove(0, 1);
    }
    if (line.endsWith('|')) {
        filter.anchors |= PatternMatch::RightAnchor;
        line.chop(1);
    }
    // Leading and trailing "*" say nothing but cost a scan.
    while (line.startsWith('*') && !(filter.anchors & PatternMatch::HostAnchor)) {
        line.remove(0, 1);
        // "|*ads" may have anything in front, just like "ads", so the anchor goes with the star.
        filter.anchors &= ~PatternMatch::LeftAnchor;
    }
    // Likewise "ads*|" becomes "ads". A host anchor does not stop this loop, so "||*" ends up
    // empty and is refused below; without that anchor an empty pattern is taken, as from
    // "*$script".
    while (line.endsWith('*')) {
        line.chop(1);
        filter.anchors &= ~PatternMatch::RightAnchor;
    }
    if (line.contains('|'))
        return Outcome::NotUnderstood;
    for (char c : line) {
        // Without the cast, UTF-8 bytes would be negative where char is signed and be refused like
        // control characters.
        if (static_cast<unsigned char>(c) <= ' ')
            return Outcome::NotUnderstood;
    }
    if (filter.anchors & PatternMatch::HostAnchor) {
        line = aceHostPart(line);
        if (line.isEmpty())
            return Outcome::NotUnderstood;
    }
    // Lower-case to suit FilterRequest::lowerUrl; with MatchCase the spelling has to survive.
    filter.pattern = (filter.flags & ParsedNetworkFilter::MatchCase) ? line : line.toLower();
    list->network << std::move(filter);
    return Outcome::Taken;
}

bool isProcedural(const QByteArray &selector)
{
    for (const char *pseudo : kProceduralSelectors) {
        if (selector.contains(pseudo))
            return true;
    }
    return false;
}

// marker is where the separator starts: in "a.com##.ad" it is 5 with size 2, so the selector is
// ".ad" and the domains are "a.com". Nothing before the marker makes a rule for all pages.
Outcome parseCosmetic(const QByteArray &line, int marker, int markerSize, bool exception, ParsedFilterList *list)
{
    ParsedCosmeticFilter filter;
    filter.exception = exception;
    filter.selector = line.mid(marker + markerSize).trimmed();
    if (filter.selector.isEmpty())
        return Outcome::NotUnderstood;
    // Scriptlets (##+js), HTML filters (##^) and procedural selectors need more than a style sheet.
    if (filter.selector.startsWith('+') || filter.selector.startsWith('^') || isProcedural(filter.selector))
        return Outcome::Unsupported;
    // A brace or a comment would reach out of the rule the selector is put in.
    if (filter.selector.contains('{') || filter.selector.contains('}') || filter.selector.contains("/*")
        || filter.selector.contains('\\') || filter.selector.startsWith('@'))
        return Outcome::NotUnderstood;
    const QByteArray domains = line.left(marker).trimmed();
    // Dropping only the bad domain could turn a rule for one site into one for every page, so the
    // whole line goes.
    if (!domains.isEmpty() && !parseDomains(domains, ',', &filter.includeDomains, &filter.excludeDomains))
        return Outcome::Unsupported;
    list->cosmetic << std::move(filter);
    return Outcome::Taken;
}

// Markers of other blockers' extended syntax, looked for where a '#' or '$' stands.
bool hasExtendedMarker(const QByteArray &line)
{
    static const char *const kExtended[] = {"#?#", "#@?#", "#$#", "#@$#", "#%#", "#@%#", "$$", "$@$"};
    const QByteArrayView view(line);
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (view[i] != '#' && view[i] != '$')
            continue;
        for (const char *marker : kExtended) {
            if (view.sliced(i).startsWith(marker))
                return true;
        }
    }
    return false;
}

Outcome parseLine(const QByteArray &line, ParsedFilterList *list)
{
    if (line.size() > kMaxFilterLine)
        return Outcome::NotUnderstood;
    // Extended syntax of other blockers: never half-applied.
    if (hasExtendedMarker(line))
        return Outcome::Unsupported;
    // Must be looked for before "##": "a.com#@##ad" holds "#@#" at 5 and also "##" at 7, and would
    // otherwise become a hiding rule for the domain "a.com#@".
    const int exception = line.indexOf("#@#");
    if (exception >= 0)
        return parseCosmetic(line, exception, 3, true, list);
    const int hide = line.indexOf("##");
    if (hide >= 0)
        return parseCosmetic(line, hide, 2, false, list);
    return parseNetwork(line, list);
}

} // namespace

ParsedFilterList ParseFilterList(const QByteArray &text)
{
    ParsedFilterList list;
    int start = 0;
    const int size = int(text.size());
    while (start < size) {
        int end = text.indexOf('\n', start);
        if (end < 0)
            end = size;
        // Points into text without copying, so blank lines and most comments cost little;
        // trimmed() also takes off the "\r" of Windows line ends.
        QByteArray line = QByteArray::fromRawData(text.constData() + start, end - start).trimmed();
        // Moved on before any continue below, so that every path reaches the next line.
        start = end + 1;
        if (line.isEmpty() || line.startsWith('['))
            continue;
        if (isComment(line)) {
            // Matched exactly, capitals and spacing included. When a list repeats the line, the
            // last one counts.
            if (line.startsWith("! Expires:"))
                list.expiresHours = parseExpires(line.mid(10));
            else if (line.startsWith("! Title:"))
                list.title = line.mid(8).trimmed();
            continue;
        }
        // A line that needed no trimming still points into the caller's text; the filter's key
        // shares these bytes and outlives the call, so the line needs its own copy first.
        line.detach();
        switch (parseLine(line, &list)) {
        case Outcome::Taken:
            // Counts $badfilter lines too, so rules equals the sizes of network, cosmetic and
            // badFilters together.
            ++list.rules;
            break;
        case Outcome::Unsupported:
            ++list.unsupported;
            break;
        case Outcome::NotUnderstood:
            ++list.notUnderstood;
            break;
        }
    }
    return list;
}

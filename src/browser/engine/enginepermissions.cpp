/*
 * Carries permission requests from one engine page to the browser and the answers back. Requested
 * goes out with the origin, the kind and the page's site, and Answer later settles the request
 * with the same origin and kind. From Qt 6.8 on, each request is an object that is granted or
 * denied itself. Before that, answers go through the page: media requests wait in m_media for
 * their turn, while location and notification answers are shared by the profile's pages in
 * profileAnswers. The capture flags for camera, microphone and screen are kept alike in both.
 */
#include "browser/engine/enginepermissions.h"

#include <QHash>
#include <QWebEngineProfile>

#include <utility>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using EngineFeature = QWebEnginePermission::PermissionType;
#else
using EngineFeature = QWebEnginePage::Feature;
#endif

struct FeatureKind {
    EngineFeature feature;
    PagePermission kind;
};

// Read in both directions, by kindOf and featureOf, so each feature and each kind stands in one
// row only.
constexpr FeatureKind kFeatures[] = {
    {EngineFeature::MediaVideoCapture, PagePermission::Camera},
    {EngineFeature::MediaAudioCapture, PagePermission::Microphone},
    {EngineFeature::MediaAudioVideoCapture, PagePermission::CameraAndMicrophone},
    {EngineFeature::Geolocation, PagePermission::Location},
    {EngineFeature::Notifications, PagePermission::Notifications},
    {EngineFeature::DesktopVideoCapture, PagePermission::ScreenCapture},
    {EngineFeature::DesktopAudioVideoCapture, PagePermission::ScreenAndAudioCapture},
    {EngineFeature::MouseLock, PagePermission::PointerLock},
};

// False for what the browser does not ask about (the engine's newer kinds): those are refused.
bool kindOf(EngineFeature feature, PagePermission *kind)
{
    // On false, kind is left unset, so callers must test the result before they use it.
    for (const FeatureKind &entry : kFeatures) {
        if (entry.feature == feature) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

// A kind without a row comes out as MouseLock, so a new kind needs its row in kFeatures.
EngineFeature featureOf(PagePermission kind)
{
    for (const FeatureKind &entry : kFeatures) {
        if (entry.kind == kind)
            return entry.feature;
    }
    return EngineFeature::MouseLock;
}

// Reduces an address to scheme, host and port with the path "/", so that all pages of a site give
// the same key. A port is kept as written: one spelled out differs from one left out, even if it
// is the scheme's default.
QUrl originOf(const QUrl &address)
{
    QUrl origin;
    origin.setScheme(address.scheme());
    origin.setHost(address.host());
    origin.setPort(address.port());
    origin.setPath(QStringLiteral("/"));
    return origin;
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// The kinds the engine queues per page and answers one at a time.
bool isMedia(EngineFeature feature)
{
    return feature == EngineFeature::MediaAudioCapture || feature == EngineFeature::MediaVideoCapture
           || feature == EngineFeature::MediaAudioVideoCapture || feature == EngineFeature::DesktopVideoCapture
           || feature == EngineFeature::DesktopAudioVideoCapture;
}

// The kinds whose answer the engine keeps for the profile and reads without asking.
bool heldBySite(EngineFeature feature)
{
    return feature == EngineFeature::Geolocation || feature == EngineFeature::Notifications;
}

using Grant = QPair<QUrl, EngineFeature>;

// What the pages of one profile were told and keep, per site and kind: the latest remembered
// answer told to any of them holds, else a grant that one of them keeps.
struct ProfileAnswers {
    // EnginePermissions objects alive for the profile; the entry goes with the last of them.
    int pages = 0;
    // An empty optional means the same as no entry: no remembered answer.
    QHash<Grant, std::optional<bool>> told;
    // How many pages keep the grant. A count that falls to 0 is removed.
    QHash<Grant, int> keptBy;
};

// One table for the whole program. The profile pointer serves only as a key here and is never
// followed.
QHash<const QWebEngineProfile *, ProfileAnswers> &profileAnswers()
{
    static QHash<const QWebEngineProfile *, ProfileAnswers> answers;
    return answers;
}
#endif

} // namespace

EnginePermissions::EnginePermissions(QWebEnginePage *page, QObject *parent)
    : QObject(parent), m_page(page)
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    , m_profile(page->profile())
#endif
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(m_page, &QWebEnginePage::permissionRequested, this, [this](QWebEnginePermission permission) {
        PagePermission kind;
        if (!kindOf(permission.permissionType(), &kind)) {
            permission.deny();
            return;
        }
        // Stored before the signal, so that a slot which answers at once finds it.
        m_permissions.append(permission);
        emit Requested(permission.origin(), kind, Site());
    });
#else
    // Counted here and taken back in the destructor. The first page of a profile makes its entry.
    ++profileAnswers()[m_profile].pages;
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                PagePermission kind;
                if (kindOf(feature, &kind)) {
                    // The engine names the first of a page's media requests again when its
                    // turn comes.
                    if (isMedia(feature) && indexOfMedia(origin, feature) < 0)
                        m_media.append({origin, feature, std::nullopt});
                    emit Requested(origin, kind, Site());
                }
                else
                    m_page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(m_page, &QWebEnginePage::featurePermissionRequestCanceled, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                PagePermission kind;
                // Only a request still without an answer is dropped; one already answered stays in
                // the queue until its turn.
                if (isMedia(feature) && indexOfMedia(origin, feature) >= 0)
                    m_media.removeAt(indexOfMedia(origin, feature));
                if (kindOf(feature, &kind))
                    emit RequestCanceled(origin, kind);
            });
#endif
}

EnginePermissions::~EnginePermissions()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // EndKept must come before the entry is erased: it looks the profile up with [], which would
    // make a new entry that nobody removes.
    EndKept();
    // A later profile may be made where this one was.
    auto answers = profileAnswers().find(m_profile);
    if (--answers->pages == 0)
        profileAnswers().erase(answers);
#endif
}

QUrl EnginePermissions::Site() const
{
    // The page's address changes when a new document commits, not when its navigation starts.
    return originOf(m_page->url());
}

// The origin must be the one that Requested carried, since waiting requests are compared with it
// exactly. An allowed capture kind also turns its capture flags on.
void EnginePermissions::Answer(const QUrl &origin, PagePermission kind, bool allowed)
{
    const EngineFeature feature = featureOf(kind);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Goes through the whole list, so the same request made twice is answered twice.
    for (auto it = m_permissions.begin(); it != m_permissions.end();) {
        if (it->origin() == origin && it->permissionType() == feature) {
            allowed ? it->grant() : it->deny();
            it = m_permissions.erase(it);
        } else {
            ++it;
        }
    }
#else
    // Answers the requests waiting; a refusal is not kept, so that no other page reads it.
    const int media = isMedia(feature) ? indexOfMedia(origin, feature) : -1;
    if (media >= 0) {
        // Only noted here; it reaches the engine once the requests ahead of it have answers. With
        // camera and then microphone waiting, an answer for the microphone is held until the
        // camera has one, and then both are sent.
        m_media[media].allowed = allowed;
        AnswerMediaInTurn();
    } else {
        m_page->setFeaturePermission(origin, feature,
                                     allowed ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
    }
    if (heldBySite(feature)) {
        if (allowed)
            Keep(qMakePair(originOf(origin), feature));
        // Overwrites what the line above told the engine with what holds for the whole profile.
        // After a refusal with nothing remembered and no page keeping a grant, that is
        // PermissionUnknown, so the site can ask again.
        Settle(origin, feature);
    }
#endif
    if (allowed)
        SetCapture(kind, true);
}

// Kinds that combine two sources set two flags. If the camera is already on, CameraAndMicrophone
// changes only the microphone flag, and CaptureChanged goes out once with all three. Kinds without
// capture, and calls that change nothing, emit no signal.
void EnginePermissions::SetCapture(PagePermission kind, bool on)
{
    const bool camera = kind == PagePermission::Camera || kind == PagePermission::CameraAndMicrophone;
    const bool microphone = kind == PagePermission::Microphone || kind == PagePermission::CameraAndMicrophone
                            || kind == PagePermission::ScreenAndAudioCapture;
    const bool screen = kind == PagePermission::ScreenCapture || kind == PagePermission::ScreenAndAudioCapture;
    if (!camera && !microphone && !screen)
        return;
    bool changed = false;
    for (auto [index, uses] : {std::pair{0, camera}, std::pair{1, microphone}, std::pair{2, screen}}) {
        if (uses && m_capture[index] != on) {
            m_capture[index] = on;
            changed = true;
        }
    }
    if (changed)
        emit CaptureChanged(m_capture[0], m_capture[1], m_capture[2]);
}

void EnginePermissions::EndDocumentAnswers()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    m_permissions.clear();
#else
    // Copied because EndKept empties m_kept. Settle has to run after it, when the counts no longer
    // include this page: if two pages kept the grant, one is left and it stays granted; if this
    // was the only one, it returns to unknown.
    const QList<Grant> kept = m_kept;
    EndKept();
    for (const auto &[origin, feature] : kept)
        Settle(origin, feature);
#endif
    if (m_capture[0] || m_capture[1] || m_capture[2]) {
        m_capture[0] = m_capture[1] = m_capture[2] = false;
        emit CaptureChanged(false, false, false);
    }
}

// Also drops the media requests still queued, which EndDocumentAnswers alone leaves waiting.
void EnginePermissions::EndDocument()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    m_media.clear();
#endif
    EndDocumentAnswers();
}

// Records the remembered answer for a site and applies it; an empty one withdraws it, so that the
// kept grants decide again. It concerns location and notifications only, and an address without a
// host is ignored. The record is lost with the profile's last page.
void EnginePermissions::Stand(const QUrl &site, PagePermission kind, std::optional<bool> allowed)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    const EngineFeature feature = featureOf(kind);
    if (site.host().isEmpty() || !heldBySite(feature))
        return;
    profileAnswers()[m_profile].told.insert(qMakePair(originOf(site), feature), allowed);
    Settle(site, feature);
#else
    Q_UNUSED(site) Q_UNUSED(kind) Q_UNUSED(allowed)
#endif
}

QUrl EnginePermissions::SiteOf(const QUrl &address)
{
    return originOf(address);
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Tells the engine the one answer that holds for the profile. A remembered answer wins over kept
// grants: with told false and two pages keeping a grant, the policy is still denied.
void EnginePermissions::Settle(const QUrl &origin, QWebEnginePage::Feature feature)
{
    const Grant key = qMakePair(originOf(origin), feature);
    const ProfileAnswers &answers = profileAnswers()[m_profile];
    const std::optional<bool> told = answers.told.value(key);
    QWebEnginePage::PermissionPolicy policy = QWebEnginePage::PermissionUnknown;
    if (told)
        policy = *told ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser;
    else if (answers.keptBy.value(key) > 0)
        policy = QWebEnginePage::PermissionGrantedByUser;
    m_page->setFeaturePermission(key.first, feature, policy);
}

void EnginePermissions::Keep(const Grant &grant)
{
    // Each page counts once per grant however often it is allowed, because EndKept takes off just
    // one.
    if (m_kept.contains(grant))
        return;
    m_kept.append(grant);
    ++profileAnswers()[m_profile].keptBy[grant];
}

void EnginePermissions::EndKept()
{
    QHash<Grant, int> &keptBy = profileAnswers()[m_profile].keptBy;
    // The list is emptied first, so a second call takes nothing off the counts again.
    for (const Grant &grant : std::exchange(m_kept, {})) {
        auto it = keptBy.find(grant);
        if (--*it == 0)
            keptBy.erase(it);
    }
}

// Finds the first matching request still without an answer, or -1. Answered ones are passed over,
// so a new request of the same kind gets an entry of its own.
int EnginePermissions::indexOfMedia(const QUrl &origin, QWebEnginePage::Feature feature) const
{
    for (int i = 0; i < m_media.size(); ++i) {
        if (m_media[i].origin == origin && m_media[i].feature == feature && !m_media[i].allowed)
            return i;
    }
    return -1;
}

void EnginePermissions::AnswerMediaInTurn()
{
    // The engine takes an answer for its first media request only; one for another origin
    // would refuse the first.
    while (!m_media.isEmpty() && m_media.first().allowed) {
        // Taken off before the engine is told, so that if the call leads back here, the same
        // answer is not sent twice.
        const MediaRequest first = m_media.takeFirst();
        m_page->setFeaturePermission(first.origin, first.feature,
                                     *first.allowed ? QWebEnginePage::PermissionGrantedByUser
                                                    : QWebEnginePage::PermissionDeniedByUser);
    }
}

#endif

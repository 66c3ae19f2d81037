// The site information panel.
#include "browser/window/siteinfopanel.h"

#include "browser/address/siteaddress.h"
#include "browser/engine/sitedata.h"
#include "browser/permissions/permissionstore.h"
#include "browser/permissions/popupsites.h"
#include "browser/webview.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkCookie>
#include <QPushButton>
#include <QSslCertificate>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Certificate dates are converted to the user's time zone before they are written out.
QString dateText(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

} // namespace

// As a Qt::Popup the panel closes on a click outside it, and WA_DeleteOnClose then frees it;
// nobody else has to delete it.
SiteInfoPanel::SiteInfoPanel(WebView *view, bool privateWindow, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_view(view), m_private(privateWindow)
{
    setObjectName(QStringLiteral("picSiteInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(QStringLiteral("サイトの情報"));
    // The layout installs itself on the panel. Fill reaches it through layout(), so it must exist
    // before the first Fill.
    new QVBoxLayout(this);
    Fill();
}

void SiteInfoPanel::Fill()
{
    // Deleting the container takes all rows, buttons and the old m_rows with it; on the first call
    // the pointer is null and nothing happens. Since the buttons die here, Fill must not run
    // directly inside a click of one of them.
    delete m_contents;
    m_contents = new QWidget(this);
    m_rows = new QVBoxLayout(m_contents);
    m_rows->setContentsMargins(0, 0, 0, 0);
    layout()->addWidget(m_contents);
    auto *site = textLabel(QStringLiteral("lblSite"), m_view->PageUrl().host(), m_contents);
    QFont bold = site->font();
    bold.setBold(true);
    site->setFont(bold);
    m_rows->addWidget(site);
    AddConnection();
    AddCertificate();
    AddPermissions();
    AddPopups();
    AddCookies();
    // A refill can leave fewer or more rows than before, so the size is worked out again each
    // time.
    adjustSize();
}

void SiteInfoPanel::AddConnection()
{
    QString text;
    switch (SiteData::ConnectionOf(m_view)) {
    case SiteData::Connection::Secure:
        text = QStringLiteral("接続は保護されています");
        break;
    case SiteData::Connection::AfterWarning:
        text = QStringLiteral("接続は保護されていません\n"
                              "このサイトの証明書には問題があります。警告のあと、このまま続行して表示しています。");
        break;
    case SiteData::Connection::Plain:
        text = QStringLiteral("接続は保護されていません\n"
                              "このサイトとの通信は暗号化されていないため、第三者に読み取られるおそれがあります。");
        break;
    // SiteInfoButton::Open makes no panel in this state, but a refill asks the view again and may
    // find a different one.
    case SiteData::Connection::None:
        text = QStringLiteral("このページはサイトのページではありません");
        break;
    }
    m_rows->addWidget(textLabel(QStringLiteral("lblConnection"), text, m_contents));
}

void SiteInfoPanel::AddCertificate()
{
    const SiteData::Connection connection = SiteData::ConnectionOf(m_view);
    // Plain and None have no certificate to describe, so they get no certificate label at all.
    if (connection != SiteData::Connection::Secure && connection != SiteData::Connection::AfterWarning)
        return;
    const QList<QSslCertificate> chain = SiteData::CertificateChain(m_view);
    QString text;
    if (chain.isEmpty()) {
        text = QStringLiteral("証明書: 有効 (詳細はエンジンから得られないため表示できません)");
    } else {
        // Only the first certificate of the chain is described; the others are left out.
        const QSslCertificate &certificate = chain.first();
        // All five values go in through one arg call, so a "%2" inside a certificate's name is
        // kept as text and not replaced. The fingerprint's 32 bytes come out as upper-case pairs
        // joined by colons, 95 characters in all.
        text = QStringLiteral("証明書\n発行先: %1\n発行者: %2\n有効期間: %3 から %4 まで\nSHA-256 フィンガープリント:\n%5")
                   .arg(certificate.subjectDisplayName(), certificate.issuerDisplayName(),
                        dateText(certificate.effectiveDate()), dateText(certificate.expiryDate()),
                        QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper()));
    }
    m_rows->addWidget(textLabel(QStringLiteral("lblCertificate"), text, m_contents));
}

void SiteInfoPanel::AddPermissions()
{
    if (m_private)
        return;
    const QString site = SiteOf(m_view->PageUrl());
    for (const PermissionStore::Entry &entry : PermissionStore::All()) {
        // Both sides pass through SiteOf, so the stored origin and the page's address are compared
        // in the same form.
        if (SiteOf(entry.origin) != site)
            continue;
        const QString text = QStringLiteral("%1: %2").arg(
            PagePermissions::Subject(entry.kind), entry.allowed ? QStringLiteral("許可") : QStringLiteral("ブロック"));
        // Several rows can share this object name, one for each remembered answer of the site. The
        // closure holds its own copy of the entry, as the click comes long after the loop has
        // ended. An entry with an embedded origin shows that in brackets, which tells apart
        // answers of the same kind.
        AddRow(QStringLiteral("cmdForgetPermission"),
               entry.embedded.isEmpty() ? text
                                        : QStringLiteral("%1 (%2)").arg(text, PagePermissions::SiteName(entry.origin, entry.embedded)),
               [entry] { PermissionStore::Forget(entry.origin, entry.kind, entry.embedded); });
    }
}

// Adds a row only for a site that is on the allowed list. Unlike the permissions, it is shown in a
// private window too.
void SiteInfoPanel::AddPopups()
{
    const QString site = SiteOf(m_view->PageUrl());
    if (!PopupSites::Allowed().contains(site))
        return;
    // The list is read again at the click, so changes made to it while the panel was open are
    // kept; just this site is taken out.
    AddRow(QStringLiteral("cmdForgetPopups"), QStringLiteral("ポップアップ: 許可"), [site] {
        QStringList sites = PopupSites::Allowed();
        sites.removeAll(site);
        PopupSites::SetAllowed(sites);
    });
}

void SiteInfoPanel::AddCookies()
{
    if (SiteData::ConnectionOf(m_view) == SiteData::Connection::None)
        return;
    const int count = SiteData::Cookies(m_view).size();
    // The closure carries the view, not a stored site, so the deletion goes by what the view holds
    // at the click.
    AddRow(QStringLiteral("cmdDeleteCookies"), QStringLiteral("Cookie: %1 個").arg(count),
           [this] { SiteData::DeleteCookies(m_view); });
    // AddRow hands back no button, so it is looked up by name among the contents just built. With
    // 0 cookies the row stays as information, but there is nothing to delete.
    if (count == 0)
        m_contents->findChildren<QPushButton *>(QStringLiteral("cmdDeleteCookies")).constLast()->setEnabled(false);
}

// objectName must begin with a three-letter prefix, which is replaced by "lbl" to name the label.
// The text also goes into the button's accessible name, as every button shows the same word.
void SiteInfoPanel::AddRow(const QString &objectName, const QString &text, const std::function<void()> &forget)
{
    auto *row = new QWidget(m_contents);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // "cmdDeleteCookies" shows its text in "lblDeleteCookies".
    auto *label = textLabel(QStringLiteral("lbl") + objectName.mid(3), text, row);
    layout->addWidget(label, 1);
    auto *button = new QPushButton(QStringLiteral("削除"), row);
    button->setObjectName(objectName);
    button->setAccessibleName(QStringLiteral("%1 を削除").arg(text));
    layout->addWidget(button);
    m_rows->addWidget(row);
    // forget runs at once, the refill on a later turn of the event loop, so the new rows are read
    // after the change. With the panel as receiver, a refill still waiting is dropped if the panel
    // is destroyed first.
    connect(button, &QPushButton::clicked, this, [this, forget] {
        forget();
        // Out of the button's own click before its row goes.
        QMetaObject::invokeMethod(this, &SiteInfoPanel::Fill, Qt::QueuedConnection);
    });
}

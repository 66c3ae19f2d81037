/*
 * Shows one running download in the status bar and takes itself away when the download ends. The
 * request's signals drive it: a change in received or total bytes runs Update, which rebuilds the
 * amount and the full text and then has Elide fit the name into the label. A resize of the label
 * runs Elide alone, with the name and amount that Update stored.
 */
#include "browser/downloadstatus.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QToolButton>
#include <QWebEngineDownloadRequest>

DownloadStatus::DownloadStatus(QWebEngineDownloadRequest *request, QStatusBar *bar)
    : QWidget(bar), lblProgress(new QLabel(this)), cmdCancel(new QToolButton(this)), m_request(request)
{
    setObjectName(QStringLiteral("DownloadStatus"));
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setTextFormat(Qt::PlainText);
    // The label's text has no say in its width, so the text that Elide sets cannot resize the
    // label and set off another round. The wanted width comes from sizeHint instead.
    lblProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblProgress->installEventFilter(this);
    // Room for the amount and an elided name at the least.
    lblProgress->setMinimumWidth(lblProgress->fontMetrics().horizontalAdvance(QStringLiteral("ダウンロード中: … 100%")) + 4);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setText(QStringLiteral("中止"));
    cmdCancel->setAccessibleName(QStringLiteral("ダウンロードの中止"));
    // Flat, so that the status bar keeps its height.
    cmdCancel->setAutoRaise(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblProgress);
    layout->addWidget(cmdCancel);
    connect(cmdCancel, &QToolButton::clicked, this, [this] {
        if (m_request)
            m_request->cancel();
    });
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadStatus::Update);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadStatus::Update);
    // Any state but the two running ones ends the display, an interrupted download included.
    // deleteLater is used because the change may arrive while the click on cmdCancel is still
    // being handled.
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, [this](QWebEngineDownloadRequest::DownloadState state) {
        if (state != QWebEngineDownloadRequest::DownloadRequested && state != QWebEngineDownloadRequest::DownloadInProgress)
            deleteLater();
    });
    connect(request, &QObject::destroyed, this, &QObject::deleteLater);
    Update();
    bar->addWidget(this);
}

void DownloadStatus::Update()
{
    if (!m_request)
        return;
    // Multiplied before dividing, and cut rather than rounded: 999 of 1000 bytes gives 99%. A
    // total of 0 or less shows the received size instead.
    const qint64 received = m_request->receivedBytes();
    const qint64 total = m_request->totalBytes();
    // The size is unknown (-1) when the server does not say it.
    m_amount = total > 0 ? QStringLiteral("%1%").arg(received * 100 / total)
                         : QLocale::system().formattedDataSize(received);
    m_name = m_request->downloadFileName();
    // The tooltip holds the uncut text, which sizeHint measures, so it is set before
    // updateGeometry asks for a new layout.
    lblProgress->setToolTip(QStringLiteral("ダウンロード中: %1 %2").arg(m_name, m_amount));
    updateGeometry();
    Elide();
}

void DownloadStatus::Elide()
{
    const QFontMetrics metrics(lblProgress->font());
    const QString frame = QStringLiteral("ダウンロード中:  ") + m_amount;
    // What the fixed words, both blanks and the amount leave for the name: a label 300 wide with a
    // frame of 120 leaves 180. A narrower label gives 0, not a negative width.
    const int room = qMax(0, lblProgress->width() - metrics.horizontalAdvance(frame));
    lblProgress->setText(QStringLiteral("ダウンロード中: %1 %2").arg(metrics.elidedText(m_name, Qt::ElideMiddle, room), m_amount));
}

// Asks for the width of the whole unelided text plus the button, so the name is cut only when the
// status bar has less to give.
QSize DownloadStatus::sizeHint() const
{
    const QFontMetrics metrics(lblProgress->font());
    const int text = metrics.horizontalAdvance(lblProgress->toolTip()) + 2 * lblProgress->margin() + 4;
    return QSize(text + layout()->spacing() + cmdCancel->sizeHint().width(), QWidget::sizeHint().height());
}

bool DownloadStatus::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched and still goes on to the label.
    if (watched == lblProgress && event->type() == QEvent::Resize)
        Elide();
    return QWidget::eventFilter(watched, event);
}

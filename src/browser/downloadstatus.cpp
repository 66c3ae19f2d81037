#include "browser/downloadstatus.h"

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
    const qint64 received = m_request->receivedBytes();
    const qint64 total = m_request->totalBytes();
    // The size is unknown (-1) when the server does not say it.
    const QString amount = total > 0 ? QStringLiteral("%1%").arg(received * 100 / total)
                                     : QLocale::system().formattedDataSize(received);
    lblProgress->setText(QStringLiteral("ダウンロード中: %1 %2").arg(m_request->downloadFileName(), amount));
}

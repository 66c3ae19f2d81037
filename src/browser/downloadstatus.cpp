#include "browser/downloadstatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QToolButton>

DownloadStatus::DownloadStatus(const QString &fileName, QStatusBar *bar)
    : QWidget(bar), lblProgress(new QLabel(this)), cmdCancel(new QToolButton(this)), m_fileName(fileName)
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
    Update(0, -1);
    bar->addWidget(this);
}

void DownloadStatus::Update(qint64 received, qint64 total)
{
    // The size is unknown (-1) when the server does not say it.
    const QString amount = total > 0 ? QStringLiteral("%1%").arg(received * 100 / total)
                                     : QLocale::system().formattedDataSize(received);
    lblProgress->setText(QStringLiteral("ダウンロード中: %1 %2").arg(m_fileName, amount));
}

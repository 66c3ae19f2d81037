#include "browser/downloads/downloadstatus.h"

#include "browser/downloads/datasize.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

DownloadStatus::DownloadStatus(const QString &fileName, QStatusBar *bar)
    : QWidget(bar), lblProgress(new QLabel(this)), lblAmount(new QLabel(this)), cmdCancel(new QToolButton(this)),
      m_name(fileName)
{
    setObjectName(QStringLiteral("DownloadStatus"));
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setTextFormat(Qt::PlainText);
    lblProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblProgress->installEventFilter(this);
    lblAmount->setObjectName(QStringLiteral("lblAmount"));
    // Room for the ellipsis at the least.
    lblProgress->setMinimumWidth(lblProgress->fontMetrics().horizontalAdvance(QStringLiteral("ダ…n")));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setText(QStringLiteral("中止"));
    cmdCancel->setAccessibleName(QStringLiteral("ダウンロードの中止"));
    // Flat, so that the status bar keeps its height.
    cmdCancel->setAutoRaise(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblProgress, 1);
    layout->addWidget(lblAmount);
    layout->addWidget(cmdCancel);
    Update(0, -1);
    // Shares the room with the status text, which would otherwise take all of it.
    bar->addWidget(this, 1);
}

void DownloadStatus::Update(qint64 received, qint64 total)
{
    // The size is unknown (-1) when the server does not say it.
    m_amount = total > 0 ? QStringLiteral("%1%").arg(received * 100 / total)
                         : DataSizeText(received);
    lblAmount->setText(m_amount);
    const QString whole = QStringLiteral("ダウンロード中: %1 %2").arg(m_name, m_amount);
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(lblProgress), static_cast<QWidget *>(lblAmount)})
        w->setToolTip(whole);
    updateGeometry();
    Elide();
}

void DownloadStatus::Elide()
{
    const QFontMetrics metrics(lblProgress->font());
    // In the middle: the start and the extension of the name stay.
    lblProgress->setText(metrics.elidedText(QStringLiteral("ダウンロード中: ") + m_name, Qt::ElideMiddle,
                                            lblProgress->width()));
}

QSize DownloadStatus::sizeHint() const
{
    const QFontMetrics metrics(lblProgress->font());
    const int name = metrics.horizontalAdvance(QStringLiteral("ダウンロード中: ") + m_name) + 4;
    return QSize(name + 2 * layout()->spacing() + lblAmount->sizeHint().width() + cmdCancel->sizeHint().width(),
                 QWidget::sizeHint().height());
}

bool DownloadStatus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblProgress && event->type() == QEvent::Resize)
        Elide();
    return QWidget::eventFilter(watched, event);
}

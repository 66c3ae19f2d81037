/*
 * Turns the view's capture signal into a status label: each MediaCaptureChanged runs Show, which
 * words the three flags through Text and stays visible only while that wording is not empty.
 */
#include "browser/permissions/captureindicator.h"

#include "browser/webview.h"
#include "platform/resourceicon.h"

#include <QIcon>
#include <QStringList>

CaptureIndicator::CaptureIndicator(WebView *view, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("PanelCapture"));
    connect(view, &WebView::MediaCaptureChanged, this, &CaptureIndicator::Show);
    hide();
}

// Camera and microphone are joined by と and share one を使用中; the screen part takes a 、 only when
// they left text before it. Camera and screen give "カメラを使用中、画面を共有中", the screen alone "画面を共有中".
QString CaptureIndicator::Text(bool camera, bool microphone, bool screen)
{
    QStringList used;
    if (camera)
        used << QStringLiteral("カメラ");
    if (microphone)
        used << QStringLiteral("マイク");
    QString text = used.join(u'と');
    if (!text.isEmpty())
        text += QStringLiteral("を使用中");
    if (screen)
        text += (text.isEmpty() ? QString() : QStringLiteral("、")) + QStringLiteral("画面を共有中");
    return text;
}

void CaptureIndicator::Show(bool camera, bool microphone, bool screen)
{
    const QString text = Text(camera, microphone, screen);
    setAccessibleName(text);
    setToolTip(text);
    // Drawn when first shown: most windows never show it.
    if (!text.isEmpty() && pixmap().isNull())
        setPixmap(ResourceIcon(QStringLiteral(":/browser/capture")).pixmap(16, 16));
    setVisible(!text.isEmpty());
}

// The frame lets go of the font files' pages once the windows' pages have finished loading.

#include "browser/window/frmbrowser.h"
#include "browser/webview.h"
#include "e2ehelpers.h"
#include "engineframe.h"
#include "fontfilememory.h"
#include "testhttpserver.h"
#include "testmain.h"

#include <QImage>
#include <QPainter>

using namespace E2e;

class tst_fontpages_e2e : public QObject {
    Q_OBJECT
private slots:
    void fontPagesGoAfterTheLoad();

private:
    TestHttpServer m_server;
};

void tst_fontpages_e2e::fontPagesGoAfterTheLoad()
{
    m_server.setHtml("/page", QStringLiteral("<html><head><title>日本語のページ</title></head>"
                                             "<body>日本語の本文</body></html>"));
    EngineFrame frame;
    frmBrowser *window = frame.OpenLoaded(m_server.url("/page"));
    QVERIFY(window);
    // Japanese text drawn in this process maps pages of the interface's font file.
    QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter(&image).drawText(image.rect(), QStringLiteral("漢字とかなの見出し、ｶﾀｶﾅ"));
    const qint64 loaded = FontFilesRssKiB();
    QVERIFY2(loaded > 0, "no font file is mapped");
    QVERIFY2(WaitFor([loaded] { return FontFilesRssKiB() < loaded / 2; }),
             qPrintable(QStringLiteral("%1 KiB still %2 KiB").arg(loaded).arg(FontFilesRssKiB())));
    QVERIFY(window->isVisible());
}

QUORVEL_TEST_MAIN(tst_fontpages_e2e)
#include "tst_fontpages_e2e.moc"

#include "browser/startpage.h"

#include "app/basquorvel.h"
#include "app/pageshortcut.h"
#include "browser/webview.h"
#include "platform/engineinit.h"

#include <QApplication>
#include <QUrl>

QString StartPageAddress()
{
    return QString::fromLatin1(StartPageScheme()) + QStringLiteral(":start");
}

namespace {

// The address as HTML that may break after its separators, not inside a word.
QString breakableAddress(const QString &address)
{
    QString html;
    for (const QChar c : address) {
        html += QString(c).toHtmlEscaped();
        if (QStringView(u"/?&=.-_#").contains(c))
            html += QLatin1String("<wbr>");
    }
    return html;
}

// One table row: shortcut, title as a link to the address, the address itself.
QString pageRow(qint16 number)
{
    const PageEntry &page = basQuorvel.g_Pages[number];
    QString cells = QStringLiteral("<td class=\"key\">%1</td>").arg(ShortcutLabel(number));
    if (page.Url.trimmed().isEmpty())
        return QStringLiteral("<tr>%1<td class=\"empty\" colspan=\"2\">（未登録）</td></tr>").arg(cells);
    // The link goes where the shortcut goes: the address as a typed address.
    const QString href = QUrl::fromUserInput(page.Url).toString(QUrl::FullyEncoded);
    const QString text = page.Title.trimmed().isEmpty() ? page.Url : page.Title;
    cells += QStringLiteral("<td><a href=\"%1\">%2</a></td><td class=\"url\">%3</td>")
                 .arg(href.toHtmlEscaped(), text.toHtmlEscaped(), breakableAddress(page.Url));
    return QStringLiteral("<tr>%1</tr>").arg(cells);
}

} // namespace

QString StartPageHtml()
{
    QString rows;
    for (qint16 n = 1; n <= kPageCount; ++n)
        rows += pageRow(n) + u'\n';
    // No script ever runs here, whatever the registered pages hold.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
               "style-src 'unsafe-inline'\">\n"
               "<title>Quorvel スタートページ</title>\n"
               "<style>body{font-family:sans-serif;margin:1em 2em}th{text-align:left;white-space:nowrap}"
               "th,td{padding:.2em 1em .2em 0;vertical-align:top}a{word-break:keep-all}"
               ".key{white-space:nowrap;color:#555}.url{color:#777;font-size:smaller;overflow-wrap:anywhere}"
               ".empty{color:#aaa}</style>\n"
               "</head><body>\n<h1>Quorvel</h1>\n<h2>登録ページ</h2>\n"
               "<table>\n<tr><th>キー</th><th>タイトル</th><th>アドレス</th></tr>\n%1</table>\n"
               "</body></html>\n")
        .arg(rows);
}

void ReloadStartPages()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (WebView *view : window->findChildren<WebView *>()) {
            if (view->LocationURL() == StartPageAddress())
                view->Refresh();
        }
    }
}

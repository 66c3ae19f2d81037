/*
 * Answers Qt's requests for a translation from a constant table instead of a loaded catalogue.
 * Once the object is installed on the application, Qt calls translate() with a context and an
 * English source text, and a row that matches both supplies the Japanese. For everything else the
 * answer is a null string, which sends Qt on to the next installed translator and in the end to
 * the English text itself. The table never changes at run time, so calls share no mutable state.
 * The class reports itself as not empty because the base class, with no catalogue loaded, would
 * say the opposite.
 */
#include "platform/enginetranslator.h"

#include <cstring>

namespace {

// One row of the table. The pointers refer to string literals, which live as long as the program,
// so nothing is owned or freed. Context and source together form the key and should occur once,
// since the search stops at the first row that fits.
struct Text {
    // The group Qt looks the text up in; the same English may need another wording in another
    // group.
    const char *context;
    // The English text exactly as it is passed to Qt, with its "&" and punctuation: a row that
    // differs by one character is never found, and the English stays on screen with no error.
    const char *source;
    // UTF-16 with a closing zero, which is how the conversion in translate() finds the end. Where
    // the source marks an access key with "&", the Japanese carries the letter in parentheses, as
    // "&Bold" becomes "太字(&B)".
    const char16_t *japanese;
};

// The engine's own wording, context by context. Reload and Stop read like the browser
// window's toolbar; links open in windows, as the program has no tabs.
constexpr Text kTexts[] = {
    {"RenderViewContextMenuQt", "Back", u"戻る"},
    {"RenderViewContextMenuQt", "Forward", u"進む"},
    {"RenderViewContextMenuQt", "Reload", u"再表示"},
    {"RenderViewContextMenuQt", "Cut", u"切り取り"},
    {"RenderViewContextMenuQt", "Copy", u"コピー"},
    {"RenderViewContextMenuQt", "Paste", u"貼り付け"},
    {"RenderViewContextMenuQt", "Undo", u"元に戻す"},
    {"RenderViewContextMenuQt", "Redo", u"やり直し"},
    {"RenderViewContextMenuQt", "Select all", u"すべて選択"},
    {"RenderViewContextMenuQt", "Paste and match style", u"書式を合わせて貼り付け"},
    {"RenderViewContextMenuQt", "Open link in new window", u"新しいウィンドウで開く"},
    {"RenderViewContextMenuQt", "Open link in new tab", u"リンクを新しいタブで開く"},
    {"RenderViewContextMenuQt", "Copy link address", u"リンクのアドレスをコピー"},
    {"RenderViewContextMenuQt", "Save link", u"リンク先を保存"},
    {"RenderViewContextMenuQt", "Copy image", u"画像をコピー"},
    {"RenderViewContextMenuQt", "Copy image address", u"画像のアドレスをコピー"},
    {"RenderViewContextMenuQt", "Save image", u"画像を保存"},
    {"RenderViewContextMenuQt", "Copy media address", u"メディアのアドレスをコピー"},
    {"RenderViewContextMenuQt", "Show controls", u"コントロールを表示"},
    {"RenderViewContextMenuQt", "Loop", u"ループ再生"},
    {"RenderViewContextMenuQt", "Save media", u"メディアを保存"},
    {"RenderViewContextMenuQt", "Inspect", u"検証"},
    {"RenderViewContextMenuQt", "Exit full screen", u"全画面表示を終了"},
    {"RenderViewContextMenuQt", "Save page", u"ページを保存"},
    {"RenderViewContextMenuQt", "View page source", u"ページのソースを表示"},

    {"QWebEnginePage", "Stop", u"中止"},
    {"QWebEnginePage", "Reload and Bypass Cache", u"キャッシュを使わずに再表示"},
    {"QWebEnginePage", "Open link in this window", u"リンクをこのウィンドウで開く"},
    {"QWebEnginePage", "Open link in new background tab", u"リンクを新しいバックグラウンド タブで開く"},
    {"QWebEnginePage", "Toggle Play/Pause", u"再生/一時停止"},
    {"QWebEnginePage", "Toggle Mute", u"ミュート/ミュート解除"},
    {"QWebEnginePage", "Close Page", u"ページを閉じる"},
    {"QWebEnginePage", "Unselect", u"選択を解除"},
    {"QWebEnginePage", "&Bold", u"太字(&B)"},
    {"QWebEnginePage", "&Italic", u"斜体(&I)"},
    {"QWebEnginePage", "&Underline", u"下線(&U)"},
    {"QWebEnginePage", "&Strikethrough", u"取り消し線(&S)"},
    {"QWebEnginePage", "Align &Left", u"左揃え(&L)"},
    {"QWebEnginePage", "Align &Center", u"中央揃え(&C)"},
    {"QWebEnginePage", "Align &Right", u"右揃え(&R)"},
    {"QWebEnginePage", "Align &Justified", u"両端揃え(&J)"},
    {"QWebEnginePage", "&Indent", u"インデントを増やす(&I)"},
    {"QWebEnginePage", "&Outdent", u"インデントを減らす(&O)"},
    {"QWebEnginePage", "Insert &Ordered List", u"番号付きリスト(&O)"},
    {"QWebEnginePage", "Insert &Unordered List", u"箇条書き(&U)"},
    {"QWebEnginePage", "Change text direction left to right", u"文字の方向を左から右へ"},
    {"QWebEnginePage", "Change text direction right to left", u"文字の方向を右から左へ"},
    {"QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.",
     u"このページから移動しますか？行った変更は保存されない可能性があります。"},

    {"DownloadInterruptReason", "Unknown reason or not interrupted", u"不明な理由、または中断されていません"},
    {"DownloadInterruptReason", "General file operation failure", u"ファイルの操作に失敗しました"},
    {"DownloadInterruptReason", "The file cannot be written locally, due to access restrictions",
     u"アクセスが制限されているため、ファイルを書き込めません"},
    {"DownloadInterruptReason", "Insufficient space on the target drive", u"保存先のドライブの空き領域が足りません"},
    {"DownloadInterruptReason", "The directory or file name is too long", u"フォルダー名またはファイル名が長すぎます"},
    {"DownloadInterruptReason", "The file size exceeds the file system limitation",
     u"ファイルのサイズがファイル システムの上限を超えています"},
    {"DownloadInterruptReason", "The file is infected with a virus", u"ファイルはウイルスに感染しています"},
    {"DownloadInterruptReason", "Temporary problem (for example file in use, or too many open files)",
     u"一時的な問題が発生しました (ファイルが使用中である、開いているファイルが多すぎるなど)"},
    {"DownloadInterruptReason", "The file was blocked due to local policy", u"ローカル ポリシーによってファイルがブロックされました"},
    {"DownloadInterruptReason", "Checking the safety of the download failed due to unexpected reasons",
     u"予期しない理由により、ダウンロードの安全性を確認できませんでした"},
    {"DownloadInterruptReason", "File seek past the end of a file (resuming previously interrupted download)",
     u"ファイルの末尾を越えてシークしました (中断したダウンロードの再開時)"},
    {"DownloadInterruptReason", "The partial file did not match the expected hash",
     u"途中までのファイルが期待されるハッシュと一致しません"},
    {"DownloadInterruptReason", "The network operation has timed out", u"ネットワークの操作がタイムアウトしました"},
    {"DownloadInterruptReason", "The network connection has been terminated", u"ネットワーク接続が切断されました"},
    {"DownloadInterruptReason", "The network request was invalid (for example, the URL or scheme is invalid)",
     u"ネットワーク要求が無効です (URL またはスキームが無効であるなど)"},
    {"DownloadInterruptReason", "The server does not have the requested data", u"要求されたデータがサーバーにありません"},
    {"DownloadInterruptReason", "The server did not authorize access to the resource",
     u"サーバーがリソースへのアクセスを許可しませんでした"},
    {"DownloadInterruptReason", "A problem with the server certificate occurred", u"サーバー証明書に問題があります"},
    {"DownloadInterruptReason", "Access forbidden by the server", u"サーバーによってアクセスが禁止されました"},
    {"DownloadInterruptReason", "General network failure", u"ネットワーク エラーが発生しました"},
    {"DownloadInterruptReason", "The server has gone down", u"サーバーが停止しています"},
    {"DownloadInterruptReason", "General server failure", u"サーバー エラーが発生しました"},
    {"DownloadInterruptReason", "Unexpected server response", u"サーバーから予期しない応答がありました"},
    {"DownloadInterruptReason", "Download canceled by the user", u"ダウンロードはキャンセルされました"},
};

} // namespace

// The disambiguation and the plural count are left unnamed because no row depends on them; a text
// asked for with different counts gets the same Japanese. For example, "Back" in
// "RenderViewContextMenuQt" gives "戻る", while "Stop" in that context gives a null string, as its
// row belongs to "QWebEnginePage".
QString EngineTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    // strcmp must not be given a null pointer, so a request without a context or source counts as
    // not found.
    if (!context || !sourceText)
        return QString();
    for (const Text &text : kTexts) {
        // The source is compared first because it usually differs within a few letters, while many
        // neighbouring rows share one context that would be compared to its end each time. Case
        // counts in both.
        if (std::strcmp(text.source, sourceText) == 0 && std::strcmp(text.context, context) == 0)
            return QString::fromUtf16(text.japanese);
    }
    // Null, not merely empty: Qt takes any string that is not null as the translation, so
    // returning "" would end its search and show a blank label.
    return QString();
}

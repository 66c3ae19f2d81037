#pragma once
// The commands behind the frame's menu bar and toolbar.

#include <QString>
#include <vector>

class frmMain;

class FrameCommands {
public:
    explicit FrameCommands(frmMain &frame);

    // ﾌｧｲﾙ
    void NewFromActive(); // menu 新規作成: another window at the active window's address
    void NewBlank();      // toolbar 新規作成
    void OpenAddress();   // 開く: asks for an address
    void Exit();
    void SaveAsPdf(); // the active page as a PDF file
    void NewPrivateWindow(); // a private window at the home page
    void NewHomeWindow(); // a new window at the home page
    void Downloads();     // ダウンロード一覧
    // 編集: on the active window's address box only
    void Cut();
    void Copy();
    void Paste();
    void InternetOptions();
    // 表示
    void ToolbarOnOff();
    void PageList();
    void ZoomIn();    // the active window one zoom step larger, as Ctrl++ in it
    void ZoomOut();   // one step smaller, as Ctrl+-
    void ResetZoom(); // the active window back to 100 %
    void FullScreen(); // the frame full screen and back
    // 一括操作; the index of the menu item is passed along and not used
    void AllRefresh(int index);
    void AllStop(int index);
    void AllClose(int index);
    // 禁止HP追加: 0 blocks the active page's address, any other index its title
    void Block(int index);
    // Places: 表示 ▸ 履歴 (Ctrl+H), ブックマーク ▸ このページをブックマークに追加 (Ctrl+D) and
    // ブックマークの管理 (Ctrl+Shift+O)
    void History();
    void AddBookmark();
    void BookmarkManager();
    // ﾍﾙﾌﾟ
    void About();
    // Toolbar only
    void NextWindow();
    void PreviousWindow();
    // ｳｨﾝﾄﾞｳ: the most recently closed browser window
    void ReopenClosedWindow();
    void CloseActive();

    // One toolbar button: its key (also its name), tool tip, picture and command. A row
    // without a key is a separator.
    struct ToolButton {
        const char16_t *key;
        const char16_t *toolTip;
        const char *picture;
        void (FrameCommands::*command)();
    };
    // The toolbar, in its order: it builds the buttons and dispatches their clicks.
    static const std::vector<ToolButton> &ToolButtons();

    // A toolbar click, by the button's key (compared exactly); an unknown key does nothing.
    void ToolbarButtonClick(const QString &key);

private:
    frmMain &m_frame;
};

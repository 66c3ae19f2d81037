#pragma once
// The panel under the site information button: whether the connection is protected, the
// certificate where the engine gave one, and what the browser keeps for the site (remembered
// permissions, allowed pop-ups, cookies), each with 削除.

#include <QFrame>

#include <functional>

class QVBoxLayout;
class WebView;

class SiteInfoPanel : public QFrame {
    Q_OBJECT
public:
    // privateWindow: the private answers are not listed, as they are nowhere written.
    SiteInfoPanel(WebView *view, bool privateWindow, QWidget *parent);

private:
    // Builds the contents afresh from what is kept now.
    void Fill();
    void AddConnection();
    void AddCertificate();
    void AddPermissions();
    void AddPopups();
    void AddCookies();
    // One line of text with its 削除 button; the click runs forget and fills the panel again.
    void AddRow(const QString &objectName, const QString &text, const std::function<void()> &forget);

    WebView *m_view;
    const bool m_private;
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

#pragma once
// The site information button at the start of the address box: a padlock for https, a
// warning sign for a page shown after a certificate warning, an "i" for plain http, nothing
// for pages of no site. A click opens the site information panel under it.

#include <QObject>
#include <QString>

class QAction;
class QLineEdit;
class SiteInfoPanel;
class WebView;

class SiteInfoButton : public QObject {
    Q_OBJECT
public:
    SiteInfoButton(QLineEdit *box, WebView *view, bool privateWindow);

    // Opens the panel on the page shown; nullptr for a page of no site.
    SiteInfoPanel *Open();
    // The picture shown: "lock", "warning", "info", or empty while the button is hidden.
    QString Picture() const { return m_picture; }

private:
    void Update();

    QLineEdit *m_box;
    WebView *m_view;
    const bool m_private;
    QAction *m_action;
    QString m_picture;
};

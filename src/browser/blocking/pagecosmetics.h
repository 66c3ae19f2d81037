#pragma once
// Element hiding for one page: at the start of each load the page gets the rules for the
// address it loads that the profile's sheet for every page does not hold (or says that the
// profile's sheet is not for it), put in at document creation from the application's world.

#include <QObject>

class QWebEnginePage;

class PageCosmetics : public QObject {
    Q_OBJECT
public:
    explicit PageCosmetics(QWebEnginePage *page);

    // The script's name in the page's collection.
    static QString ScriptName();

private:
    void Prepare(const QUrl &address);

    QWebEnginePage *m_page;
};

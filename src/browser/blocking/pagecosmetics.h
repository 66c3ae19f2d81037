#pragma once
// Element hiding for one page: at the start of each load the page gets one style sheet of the
// rules for the address it loads, put in at document creation from the application's world.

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

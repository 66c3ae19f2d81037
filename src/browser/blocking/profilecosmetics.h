#pragma once
// Element hiding for every page of a profile: the rules that apply everywhere as one script
// of the profile, given to the engine once for each set of filters instead of with each page.

#include <QObject>

class QWebEngineProfile;

class ProfileCosmetics : public QObject {
    Q_OBJECT
public:
    explicit ProfileCosmetics(QWebEngineProfile *profile);

    // JavaScript that adds the style sheet to a document of the host (as the page's location
    // names it) from the application's world; with shared, the profile's sheet for every page
    // stays, without it goes.
    static QString SheetScript(const QByteArray &sheet, bool shared, const QString &host);
    // The id ("#x") or class (".x") that every element the selector hides carries itself or
    // has an ancestor or sibling carry, so that the rule is needed only where a document has
    // it; empty when the selector names none such (a list, an escape, attributes only).
    static QByteArray SelectorKey(const QByteArray &selector);

private:
    void Update();

    QWebEngineProfile *m_profile;
};

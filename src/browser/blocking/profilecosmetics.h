#pragma once
// Element hiding for every page of a profile: the rules that apply everywhere as one script
// of the profile, given to the engine once for each set of filters instead of with each page.

#include <QObject>

class QWebEngineProfile;

class ProfileCosmetics : public QObject {
    Q_OBJECT
public:
    explicit ProfileCosmetics(QWebEngineProfile *profile);

private:
    void Update();

    QWebEngineProfile *m_profile;
};

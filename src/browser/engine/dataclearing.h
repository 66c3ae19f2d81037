#pragma once
// The end of a clearing of browsing data, as the pages need to know it: once the engine has
// emptied its cache it replaces its network context, and a load under way in that moment never
// gets its answer (the page stays loading for good).

#include <QObject>

class QTimer;
class QWebEngineProfile;

class DataClearing : public QObject {
    Q_OBJECT
public:
    static DataClearing *instance();

    // The profile's cache clearing has just been started; Ended follows.
    void Begin(QWebEngineProfile *profile);

signals:
    // A moment after the clearing has ended: a load under way since before then that has had
    // no answer yet was lost with the old network context.
    void Ended();

private:
    explicit DataClearing(QObject *parent);

    QTimer *m_check;
};

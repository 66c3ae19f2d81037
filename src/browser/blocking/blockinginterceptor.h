#pragma once
// Asks the content blocker about every request of a profile's pages and refuses the ones it
// blocks before they leave the machine.

#include <QWebEngineUrlRequestInterceptor>

class BlockingInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // Starts the blocker's loading of its filters, in the background; an off-the-record
    // profile keeps it off the disk.
    BlockingInterceptor(bool offTheRecord, QObject *parent);

    // The request kinds of the engine as filters name them.
    static quint32 TypeOf(QWebEngineUrlRequestInfo::ResourceType type);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

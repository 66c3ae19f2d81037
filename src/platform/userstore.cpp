/*
 * Opens the per-user store either as a new instance that the caller owns or as one shared reader,
 * made on first use and owned by the application object.
 */
#include "platform/userstore.h"

#include <QCoreApplication>
#include <QPointer>

namespace UserStore {

namespace {

QSettings *make(QObject *parent)
{
    return new QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel"), parent);
}

// Goes with the application, before the store's file cache does.
QPointer<QSettings> &reader()
{
    static QPointer<QSettings> reader;
    return reader;
}

} // namespace

std::unique_ptr<QSettings> Open()
{
    return std::unique_ptr<QSettings>(make(nullptr));
}

const QSettings &Reader()
{
    if (!reader())
        reader() = make(QCoreApplication::instance());
    return *reader();
}

void SetFolder(const QString &folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    // Deleting the reader clears its QPointer, so the next Reader() call makes a new one.
    delete reader();
}

} // namespace UserStore

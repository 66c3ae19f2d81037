// Records visits into the places database as a second running copy of the program would, for
// the test of two copies writing at once.
// Usage: placesvisitor <prefix> <count>. Records <count> link visits to <prefix><n>, a few at a
// time; the last ones are left to the writer's own end as the program exits, where a running
// copy's last visits are written. The data folder comes from XDG_DATA_HOME.

#include "browser/places/historystore.h"
#include "browser/places/places.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quorvel"));
    if (argc != 3)
        return 2;
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    if (!Places::Instance()->Available())
        return 1;
    for (int i = 0; i < count; ++i) {
        PlacesHistory::RecordVisit(prefix + QString::number(i), VisitKind::Link, QDateTime::currentMSecsSinceEpoch());
        if (i % 10 == 9 && i + 1 < count)
            Places::Instance()->Flush();
    }
    return 0;
}

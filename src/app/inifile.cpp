#include "app/inifile.h"
// Placeholder until the settings file reader and writer land.
QString ReadIniValue(const QString &, const QString &, qint32, const QString &) { return {}; }
QString CutAtNull(const QString &text) { const int p = text.indexOf(QChar(0)); return p < 0 ? text : text.left(p); }
bool WriteIniValue(QString &, QString &, QString &, QString &) { return false; }

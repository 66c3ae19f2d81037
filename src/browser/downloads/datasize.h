#pragma once
// Byte counts as the downloads show them: "86 バイト", "12.3 KB", "2.9 MB", "1.2 GB".

#include <QString>

// KB, MB and GB of 1024, one decimal, as Japanese users read sizes on their desktop.
QString DataSizeText(qint64 bytes);

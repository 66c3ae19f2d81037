#pragma once
// The log categories of the subsystems, for failures that nobody is shown. Warnings are on; the
// rest comes with QT_LOGGING_RULES ("quorvel.*.info=true"). No line holds a password, a cookie
// or a page's content.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHandOver)  // quorvel.handover: addresses from a later start
Q_DECLARE_LOGGING_CATEGORY(lcSession)   // quorvel.session: the session file
Q_DECLARE_LOGGING_CATEGORY(lcIni)       // quorvel.ini: quorvel.ini
Q_DECLARE_LOGGING_CATEGORY(lcFiles)     // quorvel.files: locked file replacement
Q_DECLARE_LOGGING_CATEGORY(lcDownloads) // quorvel.downloads: downloads

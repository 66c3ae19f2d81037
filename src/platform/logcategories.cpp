/*
 * Gives each declared category its single definition; QtWarningMsg is the lowest level enabled
 * unless a rule changes it.
 */
#include "platform/logcategories.h"

Q_LOGGING_CATEGORY(lcHandOver, "quorvel.handover", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSession, "quorvel.session", QtWarningMsg)
Q_LOGGING_CATEGORY(lcIni, "quorvel.ini", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "quorvel.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDownloads, "quorvel.downloads", QtWarningMsg)

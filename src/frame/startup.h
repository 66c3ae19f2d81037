#pragma once
// The startup procedure and the frame it creates.

#include <QStringList>

class frmMain;

// The frame created by Main, held for the rest of the run.
extern frmMain *g_MainForm;

// The engine and the first window's page, started before anything else is built (see Main).
void StartEngine(const QStringList &addresses);

// The whole startup: program folder, shared state, then the frame. Addresses from the command
// line: the first browser window opens the first, each further one opens in a new window (many
// are asked about first).
void Main(const QStringList &addresses = QStringList());

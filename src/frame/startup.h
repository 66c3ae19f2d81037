#pragma once
// The startup procedure and the frame it creates.

class frmMain;

// The frame created by Main, held for the rest of the run.
extern frmMain *g_MainForm;

// The whole startup: program folder, shared state, then the frame.
void Main();

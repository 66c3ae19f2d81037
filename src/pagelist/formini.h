#pragma once
// The registered page list editor ("Quorvel 設定"), a modeless dialog.

#include <QDialog>

// Loads the editor when not loaded, shows it again when hidden, activates it when shown.
// Both the browser window's Ctrl+B (after its capture) and the frame's menu item use it.
void ShowFormIni();

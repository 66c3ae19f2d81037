#pragma once
// The title bar of a dialog that is a window of its own: its title and the close button, no
// minimise or maximise buttons (a question waits for its answer; it is not put aside or enlarged).

class QWidget;

// Call before the dialog is first shown.
void UseDialogFrame(QWidget *dialog);

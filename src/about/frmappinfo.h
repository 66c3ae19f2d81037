#pragma once
// The about dialog ("Quorvelについて").

#include <QDialog>

// Shows the about dialog modal, owned by the frame; returns when it has closed.
void ShowAppInfo(QWidget *owner);

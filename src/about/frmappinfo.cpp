#include "about/frmappinfo.h"
// Placeholder until the about dialog lands.
void ShowAppInfo(QWidget *) {}

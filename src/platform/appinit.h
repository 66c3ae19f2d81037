#pragma once
// Application-wide set-up right after the QApplication exists, shared by the program and tests.

class QApplication;

void SetUpApplication(QApplication &app);

#pragma once
// Key preview of the browser windows: one application-wide event filter that sees every key
// press meant for a widget inside a browser window (the web page's own focus widget included)
// before that widget does, and hands it to the window as a virtual key code and shift state.

#include <QObject>

class QKeyEvent;

class KeyPreview : public QObject {
    Q_OBJECT
public:
    // Installs the filter once for the whole program.
    static void Install();

    // The key in the numbering of the window's key table: 65-90 letters, 48-57 digits of the
    // main keyboard, 96-105 digits of the keypad, 27 Esc, 36 Home, 37 Left, 39 Right, 114 F3,
    // 116 F5, 123 F12, 187 "+"
    // (or "=") and 189 "-" of the main keyboard, 107 "+" and 109 "-" of the keypad; 0 for any
    // other key.
    static int VirtualKeyCode(const QKeyEvent &event);
    // 1 Shift, 2 Ctrl, 4 Alt, added up; 8 for any other modifier (so no command matches).
    static int ShiftState(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

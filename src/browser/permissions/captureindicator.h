#pragma once
// The status-bar panel that shows, while it lasts, that the page uses the camera, the
// microphone or captures the screen; hidden otherwise.

#include <QLabel>

class WebView;

class CaptureIndicator : public QLabel {
    Q_OBJECT
public:
    CaptureIndicator(WebView *view, QWidget *parent);

    // What is in use, in words ("カメラとマイクを使用中"); empty when nothing is.
    static QString Text(bool camera, bool microphone, bool screen);

private:
    void Show(bool camera, bool microphone, bool screen);
};

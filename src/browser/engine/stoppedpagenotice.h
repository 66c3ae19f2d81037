#pragma once
// What a web view shows in place of a page whose renderer ended abnormally: a Japanese notice
// and 再読み込み. The dead page stays out of sight and out of the accessibility tree, where
// reading it would crash in the engine.

#include <QWidget>

class QLabel;
class QPushButton;

class StoppedPageNotice : public QWidget {
    Q_OBJECT
public:
    explicit StoppedPageNotice(QWidget *parent = nullptr);

    QLabel *lblNotice;
    QPushButton *cmdReload;

signals:
    void ReloadRequested();
};

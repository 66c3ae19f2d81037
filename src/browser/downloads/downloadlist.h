#pragma once
// ダウンロード一覧: every download of this run with its name, size and state, and buttons that
// open the file or its folder.

#include <QDialog>

class QTableWidget;

class DownloadList : public QDialog {
    Q_OBJECT
public:
    explicit DownloadList(QWidget *parent = nullptr);

    QTableWidget *lstDownloads = nullptr;

private:
    void Fill();
};

// One list for the owner's lifetime, shown and brought to the front.
void ShowDownloadList(QWidget *owner);

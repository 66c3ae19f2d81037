#pragma once
// The "広告ブロック" part of the internet options: on or off, the lists with their rule
// counts and last update, the sites where blocking is off, and the user's own filters.

#include <QGroupBox>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class BlockingOptionsPage : public QGroupBox {
    Q_OBJECT
public:
    explicit BlockingOptionsPage(QWidget *parent = nullptr);

    QCheckBox *chkBlocking;
    QTreeWidget *lstFilterLists;
    QPushButton *cmdAddList;
    QPushButton *cmdRemoveList;
    QPushButton *cmdUpdateLists;
    QListWidget *lstBlockingOffSites;
    QPushButton *cmdRemoveOffSite;
    QPlainTextEdit *txtOwnFilters;

    // Fills the fields from what is stored and in use.
    void Reload();
    // Stores the fields (the dialog's OK).
    void Apply();

private:
    void FillLists();
    void cmdAddList_Click();
    void cmdRemoveList_Click();
};

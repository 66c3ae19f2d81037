#pragma once
// 履歴: global history grouped by day, with a search box; opens a visit's page in a new browser
// window and deletes a visit, a site's visits or all of them.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    enum Role { UrlRole = Qt::UserRole, VisitRole, PageRole };
    // Most visits listed at once; a search finds older ones.
    static constexpr int kListed = 5000;

    explicit HistoryWindow(QWidget *parent = nullptr);

    // One window at a time, shown again and brought up when asked for a second time.
    static HistoryWindow *Show(QWidget *parent);

    QLineEdit *txtSearch;
    QTreeWidget *tvwHistory;
    QPushButton *cmdRemove;
    QPushButton *cmdRemoveSite;
    QPushButton *cmdClear;

    // Fills the list again for the search box's words.
    void Reload();
    // The day group's caption for a time, seen from now.
    static QString DayCaption(const QDateTime &time, const QDateTime &now);

signals:
    void OpenRequested(const QString &address);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Open(QTreeWidgetItem *item);
    void RemoveVisit();
    void RemoveSite();
    void ClearAll();
};

#pragma once
// The small popup on a page's bookmark: its name and folder (Enter saves), or its removal.

#include <QFrame>

class QComboBox;
class QLineEdit;
class QPushButton;

class BookmarkPopup : public QFrame {
    Q_OBJECT
public:
    BookmarkPopup(qint64 id, QWidget *anchor);

    QLineEdit *txtName;
    QComboBox *cboFolder;
    QPushButton *cmdSave;
    QPushButton *cmdRemove;

signals:
    void Done();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Save();

    const qint64 m_id;
};

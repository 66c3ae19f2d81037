// The bookmark popup.
#include "browser/places/bookmarkpopup.h"

#include "browser/places/bookmarkstore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

BookmarkPopup::BookmarkPopup(qint64 id, QWidget *anchor)
    : QFrame(anchor, Qt::Popup), txtName(new QLineEdit), cboFolder(new QComboBox),
      cmdSave(new QPushButton(QStringLiteral("保存(&S)"))), cmdRemove(new QPushButton(QStringLiteral("削除(&R)"))),
      m_id(id)
{
    setObjectName(QStringLiteral("frmBookmarkPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    txtName->setObjectName(QStringLiteral("txtName"));
    cboFolder->setObjectName(QStringLiteral("cboFolder"));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    const std::optional<PlacesBookmarks::Item> item = PlacesBookmarks::Find(id);
    txtName->setText(item ? item->title : QString());
    for (const auto &[folder, path] : PlacesBookmarks::Folders()) {
        cboFolder->addItem(path.isEmpty() ? QStringLiteral("ブックマーク") : path, folder);
        if (item && folder == item->parent)
            cboFolder->setCurrentIndex(cboFolder->count() - 1);
    }
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("名前(&N):"), txtName);
    form->addRow(QStringLiteral("フォルダー(&F):"), cboFolder);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdSave);
    form->addRow(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &BookmarkPopup::Save);
    connect(txtName, &QLineEdit::returnPressed, this, &BookmarkPopup::Save);
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        PlacesBookmarks::Remove(m_id);
        emit Done();
        close();
    });
    txtName->selectAll();
    txtName->setFocus();
}

void BookmarkPopup::keyPressEvent(QKeyEvent *event)
{
    // Enter saves wherever the focus is; Esc keeps what was added.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Save();
        return;
    }
    QFrame::keyPressEvent(event);
}

void BookmarkPopup::Save()
{
    PlacesBookmarks::Update(m_id, txtName->text(), cboFolder->currentData().toLongLong());
    emit Done();
    close();
}

#pragma once
// The list of suggestions under a browser window's address box while the user types. It never
// takes the focus and never changes the typed text; Up and Down choose a row, Enter opens it,
// Esc closes the list, Shift+Delete removes a history row.

#include <QListWidget>

class QComboBox;

class AddressSuggestions : public QListWidget {
    Q_OBJECT
public:
    enum Role { UrlRole = Qt::UserRole, KindRole, HtmlRole };

    // Watches the box's typing; a child of the window, over what lies below the box. A private
    // window's list reads the database only when there is one already: it makes no file.
    AddressSuggestions(QComboBox *box, QWidget *window, bool privateWindow);

    // Fills the list for the text (hidden when there is nothing to suggest).
    void Suggest(const QString &text);

signals:
    // A row was chosen (Enter or a click): open this address as if typed.
    void Chosen(const QString &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the key was the list's.
    bool KeyPress(int key, Qt::KeyboardModifiers modifiers);
    void Place();
    void Choose(QListWidgetItem *item);

    QComboBox *m_box;
    const bool m_private;
    QStringList m_words;
};

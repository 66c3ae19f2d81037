// Address suggestions: the list widget, its rows with the matching words in bold, its keys.
#include "browser/places/addresssuggestions.h"

#include "browser/places/historystore.h"
#include "browser/places/places.h"
#include "browser/places/placestext.h"
#include "browser/places/suggestions.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>

namespace {

// The longest part of an address a row shows.
constexpr int kShownAddress = 300;

// The text, escaped, with each word found in it (letter case aside) in bold.
QString highlighted(const QString &text, const QStringList &words)
{
    // Marks characters first and writes tags afterwards, so overlapping words cannot produce
    // crossed tags: "abc" and "bcd" in "abcd" mark 0 to 2 and 1 to 3 and give one run,
    // <b>abcd</b>.
    QList<bool> bold(text.size(), false);
    for (const QString &word : words) {
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0 && !word.isEmpty();
             at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive)) {
            for (qsizetype i = at; i < at + word.size(); ++i)
                bold[i] = true;
        }
    }
    QString html;
    bool inBold = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (bold[i] != inBold) {
            html += inBold ? QStringLiteral("</b>") : QStringLiteral("<b>");
            inBold = bold[i];
        }
        // Escaped one character at a time, after matching, so that a word such as "amp" cannot
        // match inside an entity and markup in a page title shows as text.
        html += QString(text.at(i)).toHtmlEscaped();
    }
    if (inBold)
        html += QStringLiteral("</b>");
    return html;
}

// Draws a row's rich text: title, then the address in a quieter colour.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // The style draws only the background and selection; with the text left in, the plain
        // title would appear beneath the rich one.
        plain.text.clear();
        plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        QTextDocument document;
        document.setDefaultFont(option.font);
        document.setDocumentMargin(2);
        document.setHtml(index.data(AddressSuggestions::HtmlRole).toString());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, option.state & QStyle::State_Selected
                                                     ? option.palette.color(QPalette::HighlightedText)
                                                     : option.palette.color(QPalette::Text));
        painter->save();
        painter->translate(option.rect.topLeft());
        // The painter's origin is now the row's corner, so the clip moves with it: a row at (0,
        // 40) of 300 by 22 is clipped to (0, 0, 300, 22). Long text then stays out of the
        // neighbouring rows.
        painter->setClipRect(option.rect.translated(-option.rect.topLeft()));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The height depends on the font alone, which setUniformItemSizes relies on: a font height
        // of 16 gives rows of 22.
        return {option.rect.width(), option.fontMetrics.height() + 6};
    }
};

} // namespace

AddressSuggestions::AddressSuggestions(QComboBox *box, QWidget *window, bool privateWindow)
    : QListWidget(window), m_box(box), m_private(privateWindow)
{
    setObjectName(QStringLiteral("lstSuggestions"));
    setAccessibleName(QStringLiteral("候補"));
    // If the list took the focus, a click on a row would bring the box a FocusOut, and eventFilter
    // would hide the list before the click was complete.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setItemDelegate(new RowDelegate(this));
    hide();
    // Installed after the window's own filter, so it sees the box's keys first.
    box->installEventFilter(this);
    // textEdited is sent for the user's typing only, so an address set by the program does not
    // open the list.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, &AddressSuggestions::Suggest);
    connect(this, &QListWidget::itemClicked, this, &AddressSuggestions::Choose);
}

// Rebuilds the whole list for the typed text. Each row carries its HTML for the delegate, its full
// address for Choose and its kind for the Delete key; only the shown address is shortened.
void AddressSuggestions::Suggest(const QString &text)
{
    const QList<Suggestions::Row> rows = Suggestions::For(text, !m_private || Places::Exists());
    clear();
    m_words = text.split(u' ', Qt::SkipEmptyParts);
    if (rows.isEmpty()) {
        hide();
        return;
    }
    const QString dash = QStringLiteral(" — ");
    for (const Suggestions::Row &row : rows) {
        auto *item = new QListWidgetItem(row.title, this);
        const bool typedRow = row.kind == Suggestions::Kind::Search || row.kind == Suggestions::Kind::Address;
        const QString shown = row.url.left(kShownAddress);
        // A row without a title shows its address in that place, and the next step then does not
        // add it again. Rows for the typed text itself get no bold, as they would match
        // everywhere.
        QString html = highlighted(row.title.isEmpty() ? shown : row.title, typedRow ? QStringList() : m_words);
        // The two-value arg fills both places in one pass, so a "%1" in an address is not taken
        // for a placeholder.
        if (!typedRow && !row.title.isEmpty())
            html += QStringLiteral("<span style=\"color:#2a5db0\">%1%2</span>")
                        .arg(dash.toHtmlEscaped(), highlighted(shown, m_words));
        item->setData(HtmlRole, html);
        item->setData(UrlRole, row.url);
        item->setData(KindRole, int(row.kind));
        item->setToolTip(shown);
    }
    // Starts with no row chosen, so that Enter still opens what was typed.
    setCurrentRow(-1);
    Place();
    show();
    raise();
}

// Sets the list under the box, in the window's coordinates, and cuts it at the window's lower
// edge. Six rows of 20 with a frame of 1 need 122; with 80 left below the box the height is 80. It
// does not go below one row.
void AddressSuggestions::Place()
{
    QWidget *window = parentWidget();
    const QPoint below = m_box->mapTo(window, QPoint(0, m_box->height()));
    const int rowHeight = sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height() + 6;
    const int height = qMin(count() * rowHeight + 2 * frameWidth(), window->height() - below.y());
    setGeometry(below.x(), below.y(), qMax(m_box->width(), 320), qMax(height, rowHeight));
}

void AddressSuggestions::Choose(QListWidgetItem *item)
{
    // Copied out before the signal, because a slot that leads back to Suggest would delete the
    // item.
    const QString address = item->data(UrlRole).toString();
    hide();
    emit Chosen(address);
}

bool AddressSuggestions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress && isVisible()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a key the list used is held back; the others go on to the box.
        if (KeyPress(key->key(), key->modifiers()))
            return true;
    }
    if (watched == m_box && event->type() == QEvent::FocusOut)
        hide();
    return QListWidget::eventFilter(watched, event);
}

bool AddressSuggestions::KeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's Enter carries KeypadModifier, which would otherwise count as a modifier and
    // keep it from choosing a row.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Down:
        if (mods != Qt::NoModifier)
            return false;
        // Row -1, no choice, is a stop on the way round: with three rows Down goes -1, 0, 1, 2,
        // -1, and Up runs the same circle backwards.
        setCurrentRow(currentRow() + 1 < count() ? currentRow() + 1 : -1);
        return true;
    case Qt::Key_Up:
        if (mods != Qt::NoModifier)
            return false;
        setCurrentRow(currentRow() < 0 ? count() - 1 : currentRow() - 1);
        return true;
    case Qt::Key_Escape:
        hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a chosen row Enter is the box's own.
        if (currentRow() < 0 || mods != Qt::NoModifier) {
            // The list closes, but false lets the box handle the key itself.
            hide();
            return false;
        }
        Choose(currentItem());
        return true;
    case Qt::Key_Delete: {
        QListWidgetItem *item = currentItem();
        // Delete without Shift must reach the box to edit the text, and only history rows have
        // something to remove.
        if (mods != Qt::ShiftModifier || !item
            || item->data(KindRole).toInt() != int(Suggestions::Kind::History))
            return false;
        PlacesHistory::RemoveAddress(item->data(UrlRole).toString());
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete takeItem(currentRow());
        // The list may move its choice to a neighbour when a row goes; clearing it keeps a
        // repeated Shift+Delete from removing that one too.
        setCurrentRow(-1);
        Place();
        return true;
    }
    default:
        return false;
    }
}

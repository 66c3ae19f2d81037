#include "browser/engine/javascriptdialog.h"

#include "browser/address/siteaddress.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kMargin = 8;
// The width a box takes when there is room, in average characters.
constexpr int kPreferredChars = 48;

// The text in lines no wider than width, broken between words where it can and anywhere inside
// a word too long for a line (a long host name), so that none of it is cut off.
QString brokenToWidth(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(u'\n');
}

} // namespace

JavaScriptDialog::JavaScriptDialog(Kind kind, const QUrl &page, const QString &message, const QString &defaultValue,
                                   bool offerStop, QWidget *host)
    : QWidget(host), m_host(host), m_panel(new QFrame(this))
{
    setObjectName(QStringLiteral("JavaScriptDialog"));
    m_panel->setObjectName(QStringLiteral("picDialog"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(m_panel);

    // The site, not the whole address: a data: or long address would fill the box. The site is
    // shown in full, over as many lines as it takes (see Place()).
    m_title = (kind == Prompt ? QStringLiteral("Web ページからの入力 - ") : QStringLiteral("Web ページからのメッセージ - "))
              + SiteOf(page);
    lblTitle = new QLabel(m_title, m_panel);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    layout->addWidget(lblTitle);

    // Plain text, never markup; a text of any length scrolls inside the box.
    txtMessage = new QTextEdit(m_panel);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    txtMessage->setAcceptRichText(false);
    txtMessage->setPlainText(message);
    txtMessage->setFrameShape(QFrame::NoFrame);
    txtMessage->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtMessage->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtMessage->setFocusPolicy(Qt::ClickFocus);
    txtMessage->viewport()->setAutoFillBackground(false);
    txtMessage->setAccessibleName(QStringLiteral("メッセージ"));
    layout->addWidget(txtMessage);

    if (kind == Prompt) {
        txtValue = new QLineEdit(defaultValue, m_panel);
        txtValue->setObjectName(QStringLiteral("txtValue"));
        txtValue->setAccessibleName(QStringLiteral("入力"));
        layout->addWidget(txtValue);
    }
    if (offerStop) {
        chkStop = new QCheckBox(QStringLiteral("このページでこれ以上ダイアログを表示しない"), m_panel);
        chkStop->setObjectName(QStringLiteral("chkStop"));
        layout->addWidget(chkStop);
    }

    cmdButtons = new QDialogButtonBox(m_panel);
    cmdButtons->setObjectName(QStringLiteral("cmdButtons"));
    QPushButton *ok = cmdButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    if (kind != Alert)
        cmdButtons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(cmdButtons, &QDialogButtonBox::accepted, this, [this] { Finish(true); });
    connect(cmdButtons, &QDialogButtonBox::rejected, this, [this] { Finish(false); });
    layout->addWidget(cmdButtons);

    setWindowTitle(m_title);
    setAccessibleName(m_title);
    setAccessibleDescription(message);
    DisableHost();
    host->installEventFilter(this);
    Place();
    raise();
    show();
    if (txtValue) {
        txtValue->selectAll();
        txtValue->setFocus(Qt::OtherFocusReason);
    } else {
        ok->setFocus(Qt::OtherFocusReason);
    }
}

JavaScriptDialog::~JavaScriptDialog()
{
    for (const QPointer<QWidget> &w : std::as_const(m_disabled)) {
        if (w)
            w->setEnabled(true);
    }
}

QString JavaScriptDialog::Title() const
{
    return m_title;
}

QString JavaScriptDialog::TextValue() const
{
    return txtValue ? txtValue->text() : QString();
}

bool JavaScriptDialog::StopChecked() const
{
    return chkStop && chkStop->isChecked();
}

void JavaScriptDialog::Finish(bool accepted)
{
    if (m_finished)
        return;
    m_finished = true;
    m_accepted = accepted;
    emit Finished();
}

void JavaScriptDialog::DisableHost()
{
    for (QWidget *w : m_host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != this && w->isEnabled()) {
            w->setEnabled(false);
            m_disabled.append(w);
        }
    }
}

void JavaScriptDialog::Place()
{
    if (!m_host)
        return;
    setGeometry(m_host->rect());
    // Inside what is visible of the window and of the screen, so that OK is always in reach.
    QRect room = rect();
    if (QScreen *screen = m_host->screen())
        room &= QRect(mapFromGlobal(screen->availableGeometry().topLeft()), screen->availableGeometry().size());
    room = room.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int preferred = fontMetrics().averageCharWidth() * kPreferredChars;
    const int width = qMax(qMin(preferred, room.width()), 0);

    // The whole text when it fits; otherwise as much as leaves the rest of the box in the room.
    QLayout *layout = m_panel->layout();
    const QMargins margins = layout->contentsMargins() + m_panel->contentsMargins();
    lblTitle->setText(brokenToWidth(m_title, lblTitle->font(), qMax(width - margins.left() - margins.right(), 1)));
    const int textWidth = width - margins.left() - margins.right() - txtMessage->verticalScrollBar()->sizeHint().width();
    txtMessage->document()->setTextWidth(qMax(textWidth, 1));
    const int textHeight = qCeil(txtMessage->document()->size().height()) + 2 * txtMessage->frameWidth();
    const int line = txtMessage->fontMetrics().lineSpacing() + 2 * txtMessage->frameWidth();
    txtMessage->setFixedHeight(qMax(textHeight, line));
    const int excess = layout->sizeHint().height() + m_panel->contentsMargins().top()
                       + m_panel->contentsMargins().bottom() - room.height();
    if (excess > 0)
        txtMessage->setFixedHeight(qMax(txtMessage->height() - excess, line));
    const int height = qMin(m_panel->sizeHint().height(), qMax(room.height(), 0));
    m_panel->setGeometry(room.x() + (room.width() - width) / 2, room.y(), width, height);
}

bool JavaScriptDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        Place();
    return QWidget::eventFilter(watched, event);
}

bool JavaScriptDialog::focusNextPrevChild(bool next)
{
    // Tab goes round the box's own controls, never into the window it covers.
    QList<QWidget *> chain;
    for (QWidget *w : m_panel->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            chain.append(w);
    }
    if (chain.isEmpty())
        return false;
    const int at = chain.indexOf(focusWidget());
    const int step = next ? 1 : -1;
    chain.at((qMax(at, 0) + step + chain.size()) % chain.size())->setFocus(next ? Qt::TabFocusReason
                                                                                 : Qt::BacktabFocusReason);
    return true;
}

void JavaScriptDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Finish(true);
        return;
    case Qt::Key_Escape:
        Finish(false);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void JavaScriptDialog::paintEvent(QPaintEvent *)
{
    // The window behind is dimmed: it waits for the answer.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 64));
}

#include "pagelist/formini.h"

#include "app/inifile.h"
#include "app/iniupdate.h"
#include "app/pageshortcut.h"
#include "app/storedtext.h"
#include "pagelist/tabstopdelegate.h"
#include "platform/prompts.h"
#include "platform/resourceicon.h"
#include "platform/twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace {

FormIni *g_loaded = nullptr;

QString rowText(qint16 slot, const QString &value)
{
    return ShortcutLabel(slot) + (slot <= 10 ? QStringLiteral("\t \t") : QStringLiteral(" \t")) + value;
}

QString appliedRowText(qint16 slot, const QString &text)
{
    return ShortcutLabel(slot) + QLatin1Char('\t') + text;
}

// Leading and trailing spaces go, the ideographic space too: with the input method on in the
// title box, the space bar types U+3000.
QString trimSpaces(const QString &text)
{
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\u3000'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The two fields of an entry as the settings file keeps them, in the order they are written.
struct Field {
    QString PageEntry::*member;
    const char *section; // also the key prefix: URL1..URL20, TITLE1..TITLE20
    const char *name;    // for the user
};
const Field kFields[] = {{&PageEntry::Url, "URL", "URL"}, {&PageEntry::Title, "TITLE", "タイトル"}};

// Changes of this copy and what another running copy wrote meanwhile.
class PageMerge
{
public:
    struct Clash {
        qint16 slot;
        int field;
        QString theirs;
        bool operator==(const Clash &other) const
        {
            return slot == other.slot && field == other.field && theirs == other.theirs;
        }
    };

    PageMerge(PageEntry *work, const PageEntry *saved) : m_work(work), m_saved(saved) {}

    bool hasChanges() const
    {
        for (qint16 n = 1; n <= kPageCount; ++n)
            for (const Field &f : kFields)
                if (m_work[n].*f.member != m_saved[n].*f.member)
                    return true;
        return false;
    }

    // Under the file's lock: writes each changed value whose key is missing or still holds what
    // this copy read, or what the user chose to overwrite; leaves the others in m_clashes. The
    // work copy gets the written values as the file holds them; m_file is the file's value of
    // every key it has, the work copy's where it has none.
    // overwrite is taken by value: it may be m_clashes, which the save starts afresh.
    bool save(QList<Clash> overwrite)
    {
        return UpdateIniFile(IniFilePath(), [&](IniUpdate &file) {
            m_clashes.clear();
            for (qint16 n = 1; n <= kPageCount; ++n)
                for (int i = 0; i < 2; ++i)
                    saveField(file, n, i, overwrite);
            for (qint16 n = 1; n <= kPageCount; ++n)
                for (const Field &f : kFields) {
                    const QString section = QLatin1String(f.section);
                    m_file[n].*f.member = file.contains(section, key(f, n))
                        ? file.read(section, key(f, n), kWholeValue) : m_work[n].*f.member;
                }
        });
    }

    const QList<Clash> &clashes() const { return m_clashes; }
    const PageEntry &fileEntry(qint16 n) const { return m_file[n]; }

private:
    static QString key(const Field &f, qint16 n) { return QLatin1String(f.section) + QString::number(n); }

    void saveField(IniUpdate &file, qint16 n, int i, const QList<Clash> &overwrite)
    {
        const Field &f = kFields[i];
        QString &mine = m_work[n].*f.member;
        const QString &saved = m_saved[n].*f.member;
        if (mine == saved)
            return;
        const QString section = QLatin1String(f.section);
        const QString name = key(f, n);
        const QString theirs = file.read(section, name, kWholeValue);
        const bool changedElsewhere = file.contains(section, name) && theirs != saved && theirs != mine;
        if (changedElsewhere && !overwrite.contains(Clash{n, i, theirs})) {
            m_clashes << Clash{n, i, theirs};
            return;
        }
        file.write(section, name, mine);
    }

    PageEntry *m_work;
    const PageEntry *m_saved;
    PageEntry m_file[kPageCount + 1];
    QList<Clash> m_clashes;
};

// The user decides whether this copy's values replace those another copy stored meanwhile.
bool askToOverwrite(const QList<PageMerge::Clash> &clashes)
{
    QStringList lines;
    for (const PageMerge::Clash &c : clashes)
        // Shortened: another copy's value may be of any length, and the box must fit on the screen.
        lines << QStringLiteral("%1 の%2: %3")
                     .arg(ShortcutLabel(c.slot), QString::fromUtf8(kFields[c.field].name),
                          c.theirs.size() > 80 ? c.theirs.left(79) + u'…' : c.theirs);
    return prompts().Caution(QStringLiteral("ほかの Quorvel が、次の登録ページを変更しています。\n%1\n\n"
                                            "この画面の内容で上書きしますか?").arg(lines.join(u'\n')),
                             AppTitle(), QStringLiteral("上書きする"), QStringLiteral("上書きしない"));
}

} // namespace

FormIni::FormIni(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormIni"));
    setWindowTitle(QStringLiteral("Quorvel 設定"));
    setWindowIcon(ResourceIcon(QStringLiteral(":/quorvel")));
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont dialogFont = font();
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    setFixedSize(Twips::toPixels(6768, 6480));
    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    Form_Load();
}

FormIni::~FormIni()
{
    if (g_loaded == this)
        g_loaded = nullptr;
}

FormIni *FormIni::Loaded()
{
    return g_loaded;
}

void FormIni::CreateControls()
{
    m_optModeGroup = new QButtonGroup(this);
    const char *const modeCaptions[2] = {"URL表示", "タイトル表示"};
    const QRect modeRects[2] = {Twips::toPixels(60, 60, 1455, 225), Twips::toPixels(1650, 60, 1755, 225)};
    for (int i = 0; i < 2; ++i) {
        m_optMode[i] = new QRadioButton(QString::fromUtf8(modeCaptions[i]), this);
        m_optMode[i]->setObjectName(QStringLiteral("optMode%1").arg(i));
        m_optMode[i]->setGeometry(modeRects[i]);
        m_optMode[i]->installEventFilter(this);
        m_optModeGroup->addButton(m_optMode[i], i);
    }

    auto *frmFNG = new QGroupBox(QStringLiteral("Webページリスト"), this);
    frmFNG->setObjectName(QStringLiteral("frmFNG"));
    frmFNG->setGeometry(Twips::toPixels(60, 360, 5940, 4440));
    auto *picSoto = new QWidget(frmFNG);
    picSoto->setObjectName(QStringLiteral("picSoto"));
    picSoto->setGeometry(Twips::toPixels(120, 270, 5745, 4095));
    lstURLLst = new QListWidget(picSoto);
    lstURLLst->setObjectName(QStringLiteral("lstURLLst"));
    lstURLLst->setGeometry(Twips::toPixels(0, 0, 5655, 4008));
    lstURLLst->setSelectionMode(QAbstractItemView::SingleSelection);
    lstURLLst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstURLLst->setItemDelegate(new TabStopDelegate(lstURLLst));
    lstURLLst->setAccessibleName(frmFNG->title());

    auto *picCHG = new QWidget(this);
    picCHG->setObjectName(QStringLiteral("picCHG"));
    picCHG->setGeometry(Twips::toPixels(60, 4800, 5955, 1065));
    auto *urlLabel = new QLabel(QStringLiteral("URL:"), picCHG);
    urlLabel->setObjectName(QStringLiteral("Label2"));
    urlLabel->setGeometry(Twips::toPixels(60, 105, 465, 240));
    txtURL = new QLineEdit(picCHG);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    txtURL->setGeometry(Twips::toPixels(510, 30, 5370, 285));
    // Addresses are typed in Latin letters: the input method starts off but can be switched on.
    txtURL->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    txtURL->installEventFilter(this);
    urlLabel->setBuddy(txtURL); // names the box for a screen reader
    auto *titleLabel = new QLabel(QStringLiteral("Title:"), picCHG);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    titleLabel->setGeometry(Twips::toPixels(60, 420, 555, 240));
    txtTitle = new QLineEdit(picCHG);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setGeometry(Twips::toPixels(480, 345, 5370, 285));
    // Titles are Japanese text: the input method stays on with no Latin preference.
    txtTitle->setInputMethodHints(Qt::ImhNone);
    txtTitle->installEventFilter(this);
    titleLabel->setBuddy(txtTitle);

    auto button = [](const QString &caption, const char *name, QWidget *parent, const QRect &rect) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(rect);
        // No default button: Enter presses nothing.
        b->setAutoDefault(false);
        return b;
    };
    cmdChg = button(QStringLiteral("適用"), "cmdChg", picCHG, Twips::toPixels(480, 660, 675, 300));
    cmdNOW = button(QStringLiteral("今のページを追加"), "cmdNOW", picCHG, Twips::toPixels(1170, 660, 1635, 300));
    cmdUP = button(QStringLiteral("上へ"), "cmdUP", picCHG, Twips::toPixels(4440, 660, 675, 300));
    cmdDWN = button(QStringLiteral("下へ"), "cmdDWN", picCHG, Twips::toPixels(5160, 660, 675, 300));
    cmdOK = button(QStringLiteral("OK"), "cmdOK", this, Twips::toPixels(3885, 5970, 1000, 300));
    cmdEXIT = button(QStringLiteral("ｷｬﾝｾﾙ"), "cmdEXIT", this, Twips::toPixels(5025, 5970, 1000, 300));
}

void FormIni::SetTabOrder()
{
    const QList<QWidget *> order = {m_optMode[0], m_optMode[1], lstURLLst, txtURL, txtTitle, cmdChg,
                                    cmdNOW, cmdUP, cmdDWN, cmdOK, cmdEXIT};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void FormIni::ConnectHandlers()
{
    connect(lstURLLst, &QListWidget::currentRowChanged, this, &FormIni::lstURLLst_Click);
    // A Ctrl+click on the selected row would leave none selected; keep it selected.
    connect(lstURLLst, &QListWidget::itemSelectionChanged, this, [this] {
        if (lstURLLst->selectedItems().isEmpty() && lstURLLst->currentRow() >= 0)
            lstURLLst->setCurrentRow(lstURLLst->currentRow(), QItemSelectionModel::ClearAndSelect);
    });
    connect(lstURLLst, &QListWidget::itemDoubleClicked, this, &FormIni::lstURLLst_DblClick);
    connect(cmdChg, &QPushButton::clicked, this, &FormIni::cmdChg_Click);
    connect(cmdUP, &QPushButton::clicked, this, &FormIni::cmdUP_Click);
    connect(cmdDWN, &QPushButton::clicked, this, &FormIni::cmdDWN_Click);
    connect(cmdNOW, &QPushButton::clicked, this, &FormIni::cmdNOW_Click);
    connect(m_optModeGroup, &QButtonGroup::idClicked, this, &FormIni::optMode_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FormIni::cmdOK_Click);
    connect(cmdEXIT, &QPushButton::clicked, this, &FormIni::cmdEXIT_Click);
}

void FormIni::Form_Load()
{
    for (qint16 n = 1; n <= kPageCount; ++n)
        m_WorkPages[n] = basQuorvel.g_Pages[n];
    SetUrlList();
    m_optMode[basQuorvel.g_ShowTitles == 0 ? 0 : 1]->setChecked(true);
    SelectRow(0);
}

void FormIni::SetUrlList()
{
    lstURLLst->clear();
    for (qint16 n = 1; n <= kPageCount; ++n)
        lstURLLst->addItem(rowText(n, basQuorvel.g_ShowTitles == 0 ? m_WorkPages[n].Url : m_WorkPages[n].Title));
}

void FormIni::SelectRow(int row)
{
    lstURLLst->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void FormIni::lstURLLst_Click(int row)
{
    if (row < 0)
        return;
    txtURL->setText(m_WorkPages[row + 1].Url);
    txtTitle->setText(m_WorkPages[row + 1].Title);
    // Another row chosen: moving is possible again until an end is hit.
    cmdUP->setEnabled(true);
    cmdDWN->setEnabled(true);
}

void FormIni::cmdChg_Click()
{
    const int s = lstURLLst->currentRow();
    const qint16 n = static_cast<qint16>(s + 1);
    lstURLLst->item(s)->setText(appliedRowText(n, basQuorvel.g_ShowTitles != 0 ? txtTitle->text() : txtURL->text()));
    m_WorkPages[n].Url = StoredAddress(trimSpaces(txtURL->text()));
    m_WorkPages[n].Title = StoredTitle(trimSpaces(txtTitle->text()));
}

void FormIni::cmdUP_Click()
{
    const int s = lstURLLst->currentRow();
    if (s == 0) {
        cmdUP->setEnabled(false);
        return;
    }
    std::swap(m_WorkPages[s + 1], m_WorkPages[s]);
    SetUrlList();
    SelectRow(s - 1);
}

void FormIni::cmdDWN_Click()
{
    const int s = lstURLLst->currentRow();
    if (s == kPageCount - 1) {
        cmdDWN->setEnabled(false);
        return;
    }
    std::swap(m_WorkPages[s + 1], m_WorkPages[s + 2]);
    SetUrlList();
    SelectRow(s + 1);
}

void FormIni::cmdNOW_Click()
{
    txtURL->setText(basQuorvel.g_CapturedUrl);
    txtTitle->setText(basQuorvel.g_CapturedTitle);
}

void FormIni::optMode_Click(int)
{
    // The state of the first button decides, not which button was clicked.
    basQuorvel.g_ShowTitles = m_optMode[0]->isChecked() ? 0 : 1;
    const int s = lstURLLst->currentRow();
    SetUrlList();
    SelectRow(s);
}

void FormIni::lstURLLst_DblClick()
{
    emit NewWindowRequested(m_WorkPages[lstURLLst->currentRow() + 1].Url);
    Unload();
}

void FormIni::cmdOK_Click()
{
    PageMerge merge(m_WorkPages, basQuorvel.g_Pages);
    if (merge.hasChanges()) {
        ReportUnstorableTitles();
        // Another running copy may have stored entries since this one read them: those are
        // neither overwritten unasked nor lost, and g_Pages takes in what the file then holds.
        bool written = merge.save({});
        if (written && !merge.clashes().isEmpty() && askToOverwrite(merge.clashes()))
            written = merge.save(merge.clashes());
        for (qint16 n = 1; n <= kPageCount; ++n)
            basQuorvel.g_Pages[n] = written ? merge.fileEntry(n) : m_WorkPages[n];
        // The changes stay in force for this run; the user learns that they will not survive it.
        if (!written)
            ReportSettingsWriteFailure(IniFilePath());
        emit PagesChanged();
    }
    Unload();
}

void FormIni::ReportUnstorableTitles()
{
    QStringList labels;
    for (qint16 n = 1; n <= kPageCount; ++n)
        if (m_WorkPages[n].Title != basQuorvel.g_Pages[n].Title && !TitleFitsSettingsFile(m_WorkPages[n].Title))
            labels << ShortcutLabel(n);
    if (labels.isEmpty())
        return;
    prompts().MsgBox(QStringLiteral("次のタイトルには設定ファイルに保存できない文字があります。"
                                    "それらの文字は「?」として保存されます。\n%1").arg(labels.join(u'\n')),
                     AppTitle());
}

void FormIni::cmdEXIT_Click()
{
    hide();
}

void FormIni::Unload()
{
    hide();
    g_loaded = nullptr;
    // Later: the handler that called this still runs inside one of the dialog's controls.
    deleteLater();
}

bool FormIni::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == txtURL || watched == txtTitle)) {
        // Queued, so that the mouse press that gave the focus cannot undo the selection.
        QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress && (watched == m_optMode[0] || watched == m_optMode[1])) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lstURLLst->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormIni::keyPressEvent(QKeyEvent *event)
{
    // Esc neither closes the dialog nor presses Cancel.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

FormIni *FormIni::Show(const QScreen *screen)
{
    FormIni *dialog = Loaded();
    if (!dialog) {
        dialog = new FormIni;
        g_loaded = dialog;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        QRect placed(QPoint(), dialog->size());
        placed.moveCenter(screen->availableGeometry().center());
        dialog->move(placed.topLeft());
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

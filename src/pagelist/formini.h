#pragma once
// The registered page list editor ("Quorvel 設定"), a modeless dialog.

#include "app/basquorvel.h"

#include <QDialog>

class QButtonGroup;
class QListWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScreen;

class FormIni : public QDialog {
    Q_OBJECT
public:
    explicit FormIni(QWidget *parent = nullptr);
    ~FormIni() override;

    // The loaded editor (shown or hidden), nullptr when not loaded.
    static FormIni *Loaded();
    // Loads the editor when not loaded (centred on the screen), shows it again when hidden,
    // activates it when shown; returns it.
    static FormIni *Show(const QScreen *screen);

    // Rebuilds the 20 rows from the working copy in the current display mode.
    void SetUrlList();

signals:
    // A double-click on a row: open this address in a new browser window.
    void NewWindowRequested(const QString &address);
    // OK changed the registered pages: what shows them should show them again.
    void PagesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void ConnectHandlers();
    void Form_Load();
    void SelectRow(int row);
    void lstURLLst_Click(int row);
    void cmdChg_Click();
    void cmdUP_Click();
    void cmdDWN_Click();
    void cmdNOW_Click();
    void optMode_Click(int index);
    void lstURLLst_DblClick();
    void cmdOK_Click();
    // Says once, before saving, which changed titles hold characters the file cannot keep.
    void ReportUnstorableTitles();
    void cmdEXIT_Click();
    void Unload();

    PageEntry m_WorkPages[kPageCount + 1];

    QRadioButton *m_optMode[2];
    QButtonGroup *m_optModeGroup;
    QListWidget *lstURLLst;
    QLineEdit *txtURL;
    QLineEdit *txtTitle;
    QPushButton *cmdChg;
    QPushButton *cmdNOW;
    QPushButton *cmdUP;
    QPushButton *cmdDWN;
    QPushButton *cmdOK;
    QPushButton *cmdEXIT;
};


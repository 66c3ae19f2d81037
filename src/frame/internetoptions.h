#pragma once
// インターネットオプション: the system's panel on Windows, our own small dialog elsewhere.

#include <QDialog>
#include <QStringList>

class BlockingOptionsPage;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class SitePermissionsBox;

// The modeless dialog that edits the home page, the search page, the start-up choice and the
// sites allowed to open pop-ups, shows the site permissions and clears browsing data.
class InternetOptions : public QDialog {
    Q_OBJECT
public:
    explicit InternetOptions(QWidget *parent = nullptr);

    QLineEdit *txtHomePage;
    QLineEdit *txtSearchPage;
    QCheckBox *chkRestoreWindows;
    QCheckBox *chkMaximizeNewWindows;
    QCheckBox *chkSpellCheck;
    QCheckBox *chkShareSiteProcess;
    QCheckBox *chkDiscardHidden;
    QComboBox *cboDiscardHours; // 1, 4 or 12 hours
    QListWidget *lstPopupSites;
    QPushButton *cmdRemoveSite;
    SitePermissionsBox *picPermissions;
    QLineEdit *txtSearchAddress; // "%s" stands for the words typed into the address box
    BlockingOptionsPage *picBlocking;

    // Fills the fields from the stored pages and the list of site permissions.
    void Reload();
    void accept() override;

private:
    QGroupBox *CreatePopupGroup();
    QGroupBox *CreatePasswordGroup();
    void cmdRemoveSite_Click();
    void cmdDefault_Click();
    void cmdClear_Click();

    QStringList m_listedSites; // as the list was filled
};

// On Windows starts the system's internet options panel; elsewhere shows the dialog above,
// one at a time, owned by the frame.
void ShowInternetOptions(QWidget *owner);

#pragma once
// インターネットオプション: the system's panel on Windows, our own small dialog elsewhere.

#include <QDialog>

class QLineEdit;
class SitePermissionsBox;

// The modeless dialog that edits the home page and the search page and clears browsing data.
class InternetOptions : public QDialog {
    Q_OBJECT
public:
    explicit InternetOptions(QWidget *parent = nullptr);

    QLineEdit *txtHomePage;
    QLineEdit *txtSearchPage;
    SitePermissionsBox *picPermissions;

    // Fills the fields from the stored pages and the list of site permissions.
    void Reload();
    void accept() override;

private:
    void cmdDefault_Click();
    void cmdClear_Click();
};

// On Windows starts the system's internet options panel; elsewhere shows the dialog above,
// one at a time, owned by the frame.
void ShowInternetOptions(QWidget *owner);

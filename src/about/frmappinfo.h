#pragma once
// The about dialog ("Quorvelについて").

#include <QDialog>

class QLabel;
class QPushButton;

class frmAppInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmAppInfo(QWidget *owner = nullptr);

signals:
    // The link was clicked: open this address in a new browser window.
    void NewWindowRequested(const QString &address);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void CreateControls();
    void Label1_Click();

    QLabel *picIcon;
    QLabel *lblVersion;
    QLabel *Label1;
    QPushButton *cmdOK;
    // Where the left button went down: a control, the dialog itself, or nothing.
    QWidget *m_pressedOn = nullptr;
};

// "Quorvel Ver " and the version numbers, in decimal, joined by dots.
QString VersionCaption(int major, int minor, int patch);

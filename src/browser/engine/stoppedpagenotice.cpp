/*
 * Builds the notice as a centred label above a button. The widget reloads nothing itself: a click
 * is passed on as ReloadRequested, and its receiver must act.
 */
#include "browser/engine/stoppedpagenotice.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StoppedPageNotice::StoppedPageNotice(QWidget *parent)
    : QWidget(parent), lblNotice(new QLabel(QStringLiteral("このページを表示していたプロセスが停止しました。"), this)),
      cmdReload(new QPushButton(QStringLiteral("再読み込み"), this))
{
    setObjectName(QStringLiteral("StoppedPageNotice"));
    // A child widget paints no background by default, so what lies beneath would show through.
    setAutoFillBackground(true);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setAlignment(Qt::AlignCenter);
    lblNotice->setWordWrap(true);
    cmdReload->setObjectName(QStringLiteral("cmdReload"));
    connect(cmdReload, &QPushButton::clicked, this, &StoppedPageNotice::ReloadRequested);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(lblNotice);
    layout->addWidget(cmdReload, 0, Qt::AlignCenter);
    layout->addStretch();
}

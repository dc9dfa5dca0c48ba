// SPDX-License-Identifier: MIT
#include "korvac/viewer/SCA_LoginSign.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "korvac/kit/SCA_ClientSession.h"
#include "korvac/kit/SCA_InputGate.h"
#include "korvac/viewer/SCA_ViewerProcess.h"
#include "libvop/SCA_IconEngine.h"

namespace {

constexpr int kIconSize = 48;
constexpr int kIconSpacing = 12;
constexpr int kMinWidth = 360;

} // namespace

// The dialog is built hidden; m_Session is a reference bound from session, so session must be
// non-null and outlive the sign, and the one text serves both the label and the headless
// announcement.
SCA_LoginSign::SCA_LoginSign(SCA_ClientSession* session, const QString& host, const QString& user)
    : QDialog(nullptr), m_Session(*session),
      m_Text(QStringLiteral("Logging in to %1 as %2 ...").arg(host, user)) {
    setWindowTitle(QStringLiteral("Connect to Korvanta Server"));
    auto* icon = new QLabel(this);
    icon->setPixmap(SCA_IconEngine::Load(QStringLiteral(":/images/connect_48px.png"))
                        .pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(m_Text, this);
    text->setTextFormat(Qt::PlainText);
    // The service answers when it answers: the bar says that the viewer waits, not how long.
    auto* busy = new QProgressBar(this);
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    auto* column = new QVBoxLayout;
    column->addWidget(text);
    column->addWidget(busy);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(kIconSpacing);
    // A stretch of 1 gives the text column all the width left beside the icon.
    top->addLayout(column, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_Cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &SCA_LoginSign::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setMinimumWidth(kMinWidth);
    // Shown while the viewer waits for the login, which holds every other window's input.
    SCA_InputGate::LetThrough(this);
    // With this as the timer's context, a sign destroyed before kShowAfterMs (a login answered at
    // once) never runs ShowSign, so no window flashes by.
    QTimer::singleShot(kShowAfterMs, this, &SCA_LoginSign::ShowSign);
}

void SCA_LoginSign::ShowSign() {
    show();
    raise();
    activateWindow();
    // Announce writes only when the platform is headless.
    SCA_ViewerProcess::Announce(m_Text);
}

// The Cancel button, Escape and the window's close button all arrive here; the flag is set before
// the session is ended, so the code that resumes after the session's call finds IsCancelled
// already true.
void SCA_LoginSign::reject() {
    m_Cancelled = true;
    m_Session.End();
    QDialog::reject();
}

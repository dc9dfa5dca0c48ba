// SPDX-License-Identifier: MIT
// The main window's 500 ms timer, the badge of unseen errors, and what the window shows as a
// connection starts and ends.
#include <QLabel>
#include <QStringList>
#include <QToolButton>
#include <cstdio>

#include "korvac/main/SCA_MainConnection.h"
#include "korvac/main/SCA_MainStatusPoll.h"
#include "korvac/main/SCA_MonitorsView.h"
#include "korvac/main/SCA_ProductUpdateCheck.h"
#include "korvac/main/SCA_SideBar.h"
#include "korvac/main/SCA_SrvGui.h"
#include "korvac/main/SCA_SrvLogView.h"
#include "korvac/main/SCA_SysTray.h"
#include "libvop/SCA_StatusIcon.h"
#include "libvop/SCA_TreeRows.h"

// Each tick first refreshes the error badge and collects the update check, even while a call is in
// flight or the update lock is held; only ticks that get past both checks reach the connection and
// advance m_TickCount.
void SCA_SrvGui::Tick() {
    UpdateErrorBadge();
    m_UpdateCheck->Collect();
    // A call in flight holds the tick: the next one polls again.
    if (m_Session->IsWaiting()) {
        return;
    }
    // While the update lock is held, the connection is only told to hold its try, and the tick
    // count stays where it is.
    if (m_UpdateLock >= 1) {
        m_Connection->HoldTry();
        return;
    }
    // Status is asked on even counts only, so on every second tick that gets this far: counts 0,
    // 1, 2 ask at 0 and 2.
    if (m_Session->IsConnected() && m_TickCount % 2 == 0) {
        m_Poll->AskStatus();
    }
    // The connection sees the count before it is advanced.
    m_Connection->Tick(m_TickCount);
    ++m_TickCount;
}

// Shows how many errors the client log holds beyond those already seen; does nothing while the
// badge does not exist.
void SCA_SrvGui::UpdateErrorBadge() {
    if (m_ErrorBadge == nullptr) {
        return;
    }
    const uint32_t errors = m_ClientLog.GetErrorCount();
    // Clamped at zero so that a seen count above the log's count cannot wrap round: 7 errors with
    // 5 seen gives 2, while 5 errors with 7 seen gives 0 and hides the badge.
    const uint32_t unseen = errors > m_SeenErrorCount ? errors - m_SeenErrorCount : 0;
    if (unseen == 0) {
        m_ErrorBadge->hide();
        return;
    }
    m_ErrorBadge->setText(SCA_MonitorsView::CountText(unseen, "error", "errors"));
    m_ErrorBadge->show();
}

// Reports the note at info level and keeps it, in order, in m_Notes.
void SCA_SrvGui::CommandAnswer::Note(const QString& text) {
    SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_INFO, "%s", text.toUtf8().constData());
    m_Notes.append(text);
}

// errorCount is the log's error count taken earlier; the errors logged since then are shown in one
// message, oldest first, followed by the given notes. Example: 3 before and 5 now gives wanted 2,
// the last two error-level messages.
void SCA_SrvGui::ShowErrorsSince(uint32_t errorCount, const QStringList& notes) {
    const uint32_t errors = m_ClientLog.GetErrorCount();
    if (errors <= errorCount) {
        return;
    }
    uint32_t wanted = errors - errorCount;
    QStringList texts;
    // Walks back from the newest message and prepends each error, so the list ends up in log
    // order; it stops at the start of the log if there are fewer error messages than wanted, and
    // positions that cannot be read are skipped.
    for (uint32_t position = m_ClientLog.GetMessageCount(); position > 0 && wanted > 0;
         --position) {
        tagSCA_ERROR_DESCR* message = nullptr;
        if (m_ClientLog.GetMessageByPos(position - 1, &message) &&
            message->Level == SCA_LEVEL_ERROR) {
            texts.prepend(QString::fromUtf8(message->Text));
            --wanted;
        }
    }
    // Errors that waited for the console before the command keep waiting.
    m_SeenErrorCount += errors - errorCount;
    UpdateErrorBadge();
    texts.append(notes);
    ShowMessage(this, SCA_LEVEL_ERROR, texts.join(QLatin1Char('\n')).toUtf8().constData());
}

// The status label names the host first, then the user.
void SCA_SrvGui::ShowLoggingIn(const QByteArray& user, const QByteArray& host) {
    m_StatusLabel->setText(QStringLiteral("Logging in to %1 as %2 ...")
                               .arg(QString::fromUtf8(host), QString::fromUtf8(user)));
    // The empty list says it too.
    m_MonitorsView->viewport()->update();
}

// Repaints the monitors list and marks icon, label and tray as connected, then restarts the status
// poll, resets the log view and starts the update check, which ResetDisconnected cancels.
void SCA_SrvGui::ShowConnected(const QByteArray& user, const QByteArray& host) {
    m_MonitorsView->viewport()->update();
    m_StatusIcon->SetStatus(SCA_STATUS_ICON_CONNECTED);
    m_StatusLabel->setText(QStringLiteral("Connected To: %1@%2")
                               .arg(QString::fromUtf8(user), QString::fromUtf8(host)));
    // snprintf cuts a user and host too long for 600 bytes and always ends the text with a null.
    char trayText[600];
    std::snprintf(trayText, sizeof(trayText), "Korvanta Client - Connected To: %s@%s",
                  user.constData(), host.constData());
    m_Tray->SetStatus(SCA_SysTray::kReady, trayText);
    m_Poll->Restart();
    m_LogView->ResetView();
    m_UpdateCheck->Start();
}

// Status icon, side bar, monitors view and log view are checked for null and skipped when absent;
// the tray, poll, update check and connection are used unchecked. The status label is set only
// when the status icon exists.
void SCA_SrvGui::ResetDisconnected() {
    m_UpdateCheck->Cancel();
    if (m_StatusIcon != nullptr) {
        m_StatusIcon->SetStatus(SCA_STATUS_ICON_OFF);
        m_StatusLabel->setText(m_Connection->DisconnectedText());
    }
    if (m_SideBar != nullptr) {
        m_SideBar->ResetStatus();
    }
    m_Tray->SetStatus(SCA_SysTray::kDisconnected, "Korvanta Client - Disconnected");
    if (m_MonitorsView != nullptr) {
        // The monitor rows are dropped and the view repainted, so no row of the old connection
        // stays on screen.
        m_MonitorsView->Rows()->Clear();
        m_MonitorsView->viewport()->update();
    }
    if (m_LogView != nullptr) {
        m_LogView->ResetView();
    }
    m_Poll->Forget();
}

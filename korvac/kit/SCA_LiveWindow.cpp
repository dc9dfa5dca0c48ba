// SPDX-License-Identifier: MIT
#include "korvac/kit/SCA_LiveWindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTimerEvent>
#include <cstdarg>
#include <cstdio>

#include "korvac/kit/SCA_ClientSession.h"
#include "libmor/SCA_Report.h"
#include "libtez/SCA_KorvantaInterface.h"
#include "libvop/SCA_ErrorListDlg.h"
#include "libvop/SCA_IconEngine.h"
#include "libvop/SCA_ModalHook.h"
#include "libvop/SCA_ToolButton.h"
#include "model/SCA_SrvMonitor.h"
#include "model/SCA_TezErrorList.h"

namespace {

// One refresh per second.
constexpr int kTimerPeriodMs = 1000;
// A refresh asked for while one runs, or a counter chosen during one, is one more poll.
constexpr int kMaxPollsPerRefresh = 2;
// Pixel sizes: the thickness of a horizontal line, the width of an upright separator, the tool
// icons' edge, and the Close button's minimum width.
constexpr int kLineHeight = 4;
constexpr int kSeparatorWidth = 6;
constexpr int kToolIconSize = 32;
constexpr int kCloseWidth = 58;

} // namespace

// The context's pointers and windowName are stored as given, so they must outlive the window.
// setModal makes the dialog block input to the application's other windows while it shows.
SCA_LiveWindow::SCA_LiveWindow(QWidget* parent, const SCA_WindowContext& context,
                               uint32_t monitorId, const char* windowName)
    : QDialog(parent), m_ProductConfig(context.ProductConfig), m_UserConfig(context.UserConfig),
      m_ClientUserConfig(context.ClientUserConfig), m_Params(context.Params),
      m_ConfigName(context.ConfigName), m_Session(context.Session), m_Host(context.Host),
      m_MonitorId(monitorId), m_WindowName(windowName) {
    setWindowIcon(SCA_IconEngine::Load(QStringLiteral(":/images/korva_16px.png")));
    setModal(true);
}

SCA_LiveWindow::~SCA_LiveWindow() {
    // StopProcess kills only a running timer and then sets -1, so calling it again after
    // closeEvent does nothing further.
    StopProcess();
}

SCA_WindowContext SCA_LiveWindow::Context() const {
    return {.ProductConfig = m_ProductConfig,
            .UserConfig = m_UserConfig,
            .ClientUserConfig = m_ClientUserConfig,
            .Params = m_Params,
            .ConfigName = m_ConfigName,
            .Session = m_Session,
            .Host = m_Host};
}

// --- the commands every live window has -----------------------------------------------------

void SCA_LiveWindow::AnswerFailure(const char* format, ...) {
    // The buffer is sized like the error description's Text field. vsnprintf truncates longer
    // output and always terminates it, and the empty initialiser leaves "" if formatting writes
    // nothing.
    char text[sizeof(tagSCA_ERROR_DESCR::Text)] = "";
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    m_Host->AnswerCommand(SCA_LEVEL_ERROR, text);
}

int SCA_LiveWindow::MonitorCommand(int (SCA_KorvantaInterface::*command)(uint32_t),
                                   const char* verb) {
    // The window's next poll shows the state the monitor is in.
    if (!m_Session->Command(
            [&](SCA_KorvantaInterface& client) { return (client.*command)(m_MonitorId); })) {
        // For example, a refused pause of monitor 7 is answered as "Cannot pause monitor - 7".
        AnswerFailure("Cannot %s monitor - %u", verb, m_MonitorId);
        return 0;
    }
    return 1;
}

void SCA_LiveWindow::StartMonitor() {
    // MayStart runs first and may refuse with its own message, so no command is sent.
    // MonitorStarted runs before UpdateStatus, so the refresh already shows the new run.
    if (MayStart() && MonitorCommand(&SCA_KorvantaInterface::StartMonitor, "start")) {
        MonitorStarted();
        UpdateStatus();
    }
}

void SCA_LiveWindow::PauseMonitor() {
    if (MonitorCommand(&SCA_KorvantaInterface::PauseMonitor, "pause")) {
        UpdateStatus();
    }
}

void SCA_LiveWindow::ResetMonitor() {
    if (MonitorCommand(&SCA_KorvantaInterface::ResetMonitor, "reset")) {
        // MonitorReset clears what the window shows before the refresh fetches the reset state.
        MonitorReset();
        UpdateStatus();
    }
}

void SCA_LiveWindow::StopMonitor() {
    if (MonitorCommand(&SCA_KorvantaInterface::StopMonitor, "stop")) {
        UpdateStatus();
    }
}

void SCA_LiveWindow::ViewErrors() {
    // The hold lasts until this method returns, including while the modal error dialog runs.
    // Meanwhile timer ticks skip their poll and answers of polls asked earlier are dropped.
    const SCA_PollHold hold = HoldPolls();
    SCA_TezErrorList errors;
    if (!m_Session->Command([&](SCA_KorvantaInterface& client) {
            return client.GetMonitorErrors(m_MonitorId, &errors);
        })) {
        AnswerFailure("%s", ErrorsFetchFailedText());
        return;
    }
    SCA_ErrorListDlg dialog(this, &errors, nullptr, ErrorsTitle());
    // If the list cannot be filled, no dialog is shown and nothing more is said.
    if (dialog.FillDialog()) {
        SCA_ExecDialog(&dialog);
    }
}

void SCA_LiveWindow::SaveReport() {
    const SCA_PollHold hold = HoldPolls();
    SaveWindowReport();
}

// --- the polls -------------------------------------------------------------------------------

int SCA_LiveWindow::LoadMonitor(SCA_SrvMonitor* monitor) {
    if (!m_Session->Command([this, monitor](SCA_KorvantaInterface& client) {
            return client.GetMonitor(m_MonitorId, monitor);
        })) {
        // Start-time failures go to the report function rather than through the host, which
        // answers the user's commands.
        SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_ERROR,
                                                  "%s::StartProcess: cannot get monitor - %u",
                                                  m_WindowName, m_MonitorId);
        return 0;
    }
    setWindowTitle(QString::fromUtf8(monitor->GetDescription()));
    return 1;
}

int SCA_LiveWindow::StartTimer() {
    m_TimerId = startTimer(kTimerPeriodMs);
    // startTimer returns 0 when no timer can be had. StopProcess then kills nothing, since it only
    // kills ids above 0.
    if (m_TimerId == 0) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "%s::StartProcess: Cannot start update timer", m_WindowName);
        return 0;
    }
    return 1;
}

int SCA_LiveWindow::StopProcess() {
    if (m_TimerId > 0) {
        killTimer(m_TimerId);
    }
    // -1 means no timer. timerEvent ignores ticks while the id is 0 or below, and PollFailed reads
    // an id above 0 as the window running.
    m_TimerId = -1;
    return 1;
}

void SCA_LiveWindow::timerEvent(QTimerEvent* event) {
    if (event == nullptr || event->timerId() != m_TimerId || m_TimerId <= 0) {
        // Ticks of other timers go to the base class.
        QDialog::timerEvent(event);
        return;
    }
    // Skipped while a dialog of the window holds polls or the session waits on a call, so no poll
    // starts inside another call. The tick is dropped, not queued: the next one comes a second
    // later.
    if (m_Holds == 0 && !m_Session->IsWaiting()) {
        AskUpdate();
    }
}

void SCA_LiveWindow::closeEvent(QCloseEvent* event) {
    StopProcess();
    event->accept();
}

int SCA_LiveWindow::UpdateStatus() {
    // A refresh asked for during a poll only sets the flag and reports success. The running loop
    // below then makes one more poll.
    if (m_Polling) {
        m_PollAgain = true;
        return 1;
    }
    m_Polling = true;
    int result = 1;
    // At most two polls run. For example, poll 1 runs, a command calls UpdateStatus during it, and
    // poll 2 follows; a request made during poll 2 gets no third poll. A failed poll ends the loop
    // at once.
    for (int poll = 0; poll < kMaxPollsPerRefresh && result; ++poll) {
        m_PollAgain = false;
        result = PollOnce();
        if (!m_PollAgain) {
            break;
        }
    }
    m_Polling = false;
    return result;
}

int SCA_LiveWindow::PollFailed() {
    // This is read before StopProcess sets the id to -1.
    const bool running = m_TimerId > 0;
    StopProcess();
    // Said once the poll's answer is handed over, and the window closes after it. A window
    // that never opened has its opener's window to stand over.
    const QPointer<SCA_LiveWindow> window(this);
    // A QPointer becomes null if its widget is deleted before the deferred call runs, so the
    // window is rejected only while it still exists.
    const QPointer<QWidget> over(running ? this : parentWidget());
    m_Session->AfterCall([window, over, running] {
        SCA_ShowMessageBox(over, SCA_LEVEL_INFO, QStringLiteral("Message"),
                           QString::fromLatin1(kPollFailedText));
        if (running && window != nullptr) {
            window->reject();
        }
    });
    return 0;
}

// --- the frame -------------------------------------------------------------------------------

void SCA_LiveWindow::SetTitleBarButtons(QWidget* parent) {
    // With CustomizeWindowHint only the listed title-bar buttons appear.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMaximizeButtonHint;
    if (parent == nullptr) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
}

QVBoxLayout* SCA_LiveWindow::AddToolRow(const std::function<void(QHBoxLayout* row)>& fill) {
    // Passing this installs the layout as the dialog's own, so a window calls this once.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Gaps of 2, 1 and 3 pixels around the lines frame the tool row.
    layout->addSpacing(2);
    layout->addWidget(Line(QFrame::HLine));
    layout->addSpacing(1);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(2);
    fill(row);
    row->addWidget(Line(QFrame::VLine));
    QToolButton* close = AddToolButton(row, "Close", ":/images/close_32px.png", kCloseWidth);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    // The stretch after Close keeps the buttons packed to the left.
    row->addStretch(1);
    layout->addLayout(row);

    layout->addWidget(Line(QFrame::HLine));
    layout->addSpacing(3);
    return layout;
}

QFrame* SCA_LiveWindow::Line(QFrame::Shape shape) {
    // Parented to the window, which deletes it. Horizontal lines get a fixed height of 4 pixels,
    // upright ones a fixed width of 6.
    auto* line = new QFrame(this);
    line->setFrameStyle(shape | QFrame::Sunken);
    if (shape == QFrame::HLine) {
        line->setFixedHeight(kLineHeight);
    } else {
        line->setFixedWidth(kSeparatorWidth);
    }
    return line;
}

QToolButton* SCA_LiveWindow::AddToolButton(QBoxLayout* row, const char* text, const char* icon,
                                           int minWidth) {
    auto* button = new SCA_ToolButton(this);
    // Auto-raise keeps the button flat until the mouse is over it; the icon is drawn 32 by 32 with
    // the text beneath.
    button->setAutoRaise(true);
    button->setText(QString::fromLatin1(text));
    button->setIcon(SCA_IconEngine::Load(QString::fromLatin1(icon)));
    button->setIconSize(QSize(kToolIconSize, kToolIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumWidth(minWidth);
    row->addWidget(button);
    return button;
}

QLabel* SCA_LiveWindow::StatusLabel(QWidget* parent, int width, int indent, const QString& text) {
    auto* label = new QLabel(text, parent);
    // A positive width fixes both sides. With 0 only the height is fixed at kStatusHeight, and the
    // layout sets the width.
    if (width > 0) {
        label->setFixedSize(width, kStatusHeight);
    } else {
        label->setFixedHeight(kStatusHeight);
    }
    label->setIndent(indent);
    return label;
}

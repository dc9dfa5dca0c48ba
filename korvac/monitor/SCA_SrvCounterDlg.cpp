// SPDX-License-Identifier: MIT
#include "korvac/monitor/SCA_SrvCounterDlg.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPointer>
#include <QSplitter>
#include <QTimerEvent>
#include <QToolButton>

#include "korvac/kit/SCA_ClientSession.h"
#include "korvac/kit/SCA_LiveWindow.h"
#include "korvac/monitor/SCA_MonitorReportSave.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_System.h"
#include "libtez/SCA_KorvantaInterface.h"
#include "libvop/SCA_ChartFrame.h"
#include "libvop/SCA_GaugeFrame.h"
#include "libvop/SCA_IconEngine.h"
#include "libvop/SCA_ModalHook.h"
#include "libvop/SCA_ToolButton.h"
#include "model/SCA_TezConfigUser.h"
#include "model/SCA_TezCounterList.h"
#include "model/SCA_TezCounterMeta.h"
#include "model/SCA_TezRepStatus.h"
#include "net/SCA_NetCommandChannel.h"

namespace {

// Period of the live update timer that StartProcess starts.
constexpr int kTimerPeriodMs = 1000;
constexpr int kWidth = 720;
constexpr int kHeight = 380;
constexpr int kMinWidth = 680;
constexpr int kMinHeight = 320;
// Starting width of the gauge pane in the splitter; the chart gets the rest of kWidth.
constexpr int kGaugeWidth = 250;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;
constexpr int kLineHeight = 4;
constexpr int kSmallIcon = 16;
// Size of the buffer SCA_GetHostName fills when the computer is this one.
constexpr uint32_t kHostNameSize = 256;

// Bottom-row button with the shared minimum width and fixed height.
SCA_ToolButton* BottomButton(QWidget* parent, const QString& text) {
    auto* button = new SCA_ToolButton(parent);
    button->setText(text);
    button->setMinimumWidth(kButtonWidth);
    button->setFixedHeight(kButtonHeight);
    return button;
}

} // namespace

// Builds the window only: gauge and chart side by side, a line, then Save and Close. Nothing is
// asked of the service until StartProcess is called.
SCA_SrvCounterDlg::SCA_SrvCounterDlg(QWidget* parent, const SCA_WindowContext& context,
                                     uint32_t monitorId, uint32_t counterId, int withMinimizeButton)
    : QDialog(parent), m_Context(context), m_ProductConfig(context.ProductConfig),
      m_UserConfig(context.UserConfig), m_ReportSettings(context.ClientUserConfig),
      m_ReportObj(context.Params), m_Session(context.Session), m_MonitorId(monitorId),
      m_CounterId(counterId), m_Monitor(context.ProductConfig, context.UserConfig) {
    // With CustomizeWindowHint, only the title bar hints listed here are shown.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMaximizeButtonHint;
    // Any nonzero withMinimizeButton adds the minimize button.
    if (withMinimizeButton != 0) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
    setWindowTitle(QStringLiteral("Counter Dialog"));
    setWindowIcon(SCA_IconEngine::Load(QStringLiteral(":/images/korva_16px.png")));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // Neither pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    m_Gauge = new SCA_GaugeFrame(splitter, m_UserConfig, SCA_GAUGE_NEEDLE, SCA_FRAME_AUTO_RANGE,
                                 SCA_FRAME_TITLE | SCA_FRAME_SCALE | SCA_FRAME_STATISTICS);
    m_Gauge->SetTitle(SCA_REP_STATUS_MESSAGE, "Gauge");
    m_Chart = new SCA_ChartFrame(splitter, m_UserConfig, SCA_FRAME_AUTO_RANGE,
                                 SCA_FRAME_TITLE | SCA_FRAME_SCALE | SCA_FRAME_STATISTICS);
    m_Chart->SetTitle(SCA_REP_STATUS_MESSAGE, "Chart");
    // The chart's statistics line is the longer one: it gets the room.
    splitter->setSizes({kGaugeWidth, kWidth - kGaugeWidth});
    // Stretch 1 gives the splitter all extra height; the line and the button row keep their own.
    layout->addWidget(splitter, 1);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(kLineHeight);
    layout->addWidget(line, 0);

    auto* row = new QHBoxLayout();
    m_SaveButton = BottomButton(this, QStringLiteral("Save"));
    m_SaveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_SaveButton->setIcon(SCA_IconEngine::Load(QStringLiteral(":/images/save_16px.png")));
    m_SaveButton->setIconSize(QSize(kSmallIcon, kSmallIcon));
    m_CloseButton = BottomButton(this, QStringLiteral("Close"));
    row->addWidget(m_SaveButton);
    row->addStretch(1);
    row->addWidget(m_CloseButton);
    layout->addLayout(row);

    resize(kWidth, kHeight);
    setMinimumSize(kMinWidth, kMinHeight);
    m_CloseButton->setFocus();
    // A change of the chart's view mode refetches the history from scratch.
    connect(m_Chart, &SCA_ChartFrame::ViewModeChanged, this,
            &SCA_SrvCounterDlg::ChartViewModeChanged);
    connect(m_SaveButton, &QToolButton::clicked, this, &SCA_SrvCounterDlg::SaveReport);
    connect(m_CloseButton, &QToolButton::clicked, this, &QDialog::accept);
}

// Kills the timer if it still runs.
SCA_SrvCounterDlg::~SCA_SrvCounterDlg() {
    StopProcess();
}

// Fetches the monitor, its profile and the counter, titles the window, shows a first poll, then
// starts the timer; any failure is reported and returns 0, leaving no timer running. The profile
// call's type and status id are not used further.
int SCA_SrvCounterDlg::StartProcess() {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    if (!m_Session->Command([this](SCA_KorvantaInterface& client) {
            return client.GetMonitor(m_MonitorId, &m_Monitor);
        })) {
        report(SCA_LEVEL_ERROR, "SCA_SrvCounterDlg::StartProcess: cannot get monitor - %u",
               m_MonitorId);
        return 0;
    }
    uint32_t type = 0;
    uint32_t countersStatusId = 0;
    if (!m_Session->Command([&](SCA_KorvantaInterface& client) {
            return client.GetMonitorProfile(m_MonitorId, &type, &countersStatusId, &m_Profile);
        })) {
        report(SCA_LEVEL_ERROR, "SCA_SrvCounterDlg::StartProcess: cannot get monitor profile - %u",
               m_MonitorId);
        return 0;
    }
    SCA_TezCounterInfo* found = nullptr;
    // The counter must be in the monitor's profile and must copy into m_CounterInfo.
    if (!m_Profile.GetCounterList()->GetItem(m_CounterId, &found) ||
        !m_CounterInfo.SetContent(*found)) {
        report(SCA_LEVEL_ERROR,
               "SCA_SrvCounterDlg::StartProcess: invalid counter %u in monitor - %u", m_CounterId,
               m_MonitorId);
        return 0;
    }
    const char* description = SCA_TezGetCounterDescr(m_CounterInfo.GetCounterType());
    // The title reads counter description, monitor description and computer, joined by " - ".
    setWindowTitle(QStringLiteral("%1 - %2 - %3")
                       .arg(QString::fromUtf8(description),
                            QString::fromUtf8(m_Monitor.GetDescription()), ComputerName()));
    m_Gauge->SetTitle(SCA_REP_STATUS_MESSAGE, description);
    m_Chart->SetTitle(SCA_REP_STATUS_MESSAGE, description);
    // The first poll is synchronous and redraws, so the window opens already showing data.
    if (!UpdateCounter(1)) {
        report(SCA_LEVEL_ERROR,
               "SCA_SrvCounterDlg::StartProcess: cannot get counter status - %u in monitor - %u",
               m_CounterId, m_MonitorId);
        return 0;
    }
    // startTimer gives 0 when no timer could be made.
    m_TimerId = startTimer(kTimerPeriodMs);
    if (m_TimerId == 0) {
        report(SCA_LEVEL_ERROR, "SCA_SrvCounterDlg::StartProcess: Cannot start update timer");
        return 0;
    }
    return 1;
}

// A remote monitor names its own computer. Otherwise a connection to a service that is not the
// local interface names that service, and failing both, the name is this machine's host name.
QString SCA_SrvCounterDlg::ComputerName() {
    if (m_Monitor.IsRemoteMonitor()) {
        return QString::fromUtf8(m_Monitor.GetComputerName());
    }
    SCA_KorvantaInterface* client = m_Session->Client();
    if (client != nullptr && !client->IsLocalInterface()) {
        return QString::fromUtf8(client->GetName());
    }
    char host[kHostNameSize] = "";
    SCA_GetHostName(host, sizeof(host));
    return QString::fromUtf8(host);
}

// Sets m_TimerId to -1 whether or not a timer ran. A second call, such as from the destructor
// after PollFailed, therefore kills nothing, and timerEvent and a late poll answer see the window
// stopped. Always returns 1.
int SCA_SrvCounterDlg::StopProcess() {
    if (m_TimerId > 0) {
        killTimer(m_TimerId);
    }
    m_TimerId = -1;
    return 1;
}

// What one poll asks for and brings.
struct SCA_SrvCounterDlg::CounterPoll {
    // Time of the newest sample already held; the service sends samples after it.
    uint64_t Since = 0;
    // How many samples the chart's range asks for.
    uint32_t Count = 0;
    tagSCA_TEZ_COUNTER_STATUS Status{};
    std::vector<tagSCA_TEZ_SAMPLE> Samples;
    // The service refused the poll: the monitor or its counter is gone.
    bool Refused = false;
};

// Built from the history and chart as they are now; AskUpdate takes it at ask time, so the call
// itself never reads the window.
SCA_SrvCounterDlg::CounterPoll SCA_SrvCounterDlg::NextPoll() const {
    CounterPoll poll;
    poll.Since = m_History.GetLastDataTime();
    poll.Count = SCA_LiveCounter::RangeOf(m_Chart);
    return poll;
}

// Works with whatever client the session hands it and touches no member. On failure, Refused is
// set only when the call failed as refused, so a lost or timed-out connection leaves it false.
int SCA_SrvCounterDlg::FetchPoll(SCA_KorvantaInterface& client, uint32_t monitorId,
                                 uint32_t counterId, CounterPoll& poll) {
    if (client.GetCounterStatusEx(monitorId, counterId, poll.Since, poll.Count, &poll.Status,
                                  &poll.Samples)) {
        return 1;
    }
    poll.Refused = client.GetLastFailure() == SCA_NetCallFailure::Refused;
    return 0;
}

// Synchronous poll used at start and after a view mode change; returns 0 without showing anything
// when the poll fails.
int SCA_SrvCounterDlg::UpdateCounter(int redraw) {
    CounterPoll poll = NextPoll();
    if (!m_Session->WindowPoll([&](SCA_KorvantaInterface& client) {
            return FetchPoll(client, m_MonitorId, m_CounterId, poll);
        })) {
        return 0;
    }
    ShowPoll(poll, redraw);
    return 1;
}

// Each shown poll advances m_PollsShown, which AskUpdate uses to drop answers overtaken by another
// poll; the samples go into the history before it draws gauge and chart.
void SCA_SrvCounterDlg::ShowPoll(CounterPoll& poll, int redraw) {
    ++m_PollsShown;
    m_History.Add(poll.Samples);
    m_History.Show(m_Gauge, m_Chart, &poll.Status, redraw);
}

void SCA_SrvCounterDlg::AskUpdate() {
    // Example: asked with 5 shown, a view mode change meanwhile shows a synchronous poll and makes
    // it 6, so this answer is dropped.
    const uint64_t shown = m_PollsShown;
    const int asked = m_Session->AskWindowPoll<CounterPoll>(
        this,
        [monitorId = m_MonitorId, counterId = m_CounterId,
         next = NextPoll()](SCA_KorvantaInterface& client, CounterPoll& poll) {
            poll = next;
            return FetchPoll(client, monitorId, counterId, poll);
        },
        [this, shown](int ok, CounterPoll& poll) {
            // A save's dialog is up, or a redraw showed a poll fetched after this one.
            if (m_Saving || m_TimerId <= 0 || shown != m_PollsShown) {
                return;
            }
            if (ok) {
                ShowPoll(poll, 0);
                return;
            }
            PollFailed(poll.Refused);
        });
    // The poll could not even be asked: this is treated as a failure that says nothing of the
    // monitor.
    if (!asked) {
        PollFailed(false);
    }
}

void SCA_SrvCounterDlg::PollFailed(bool gone) {
    // The timer stops first, so no tick asks again while the message waits.
    StopProcess();
    // Only the service's own answer tells that the monitor is gone: a connection lost, or a
    // service that did not answer in time, says no such thing of a monitor that may well be
    // there still.
    const QString text = gone ? QStringLiteral("The selected monitor no longer exists.")
                              : QString::fromLatin1(SCA_LiveWindow::kPollFailedText);
    // Said once the poll's answer is handed over; the window closes after it.
    const QPointer<SCA_SrvCounterDlg> window(this);
    m_Session->AfterCall([window, text] {
        SCA_ShowMessageBox(window, SCA_LEVEL_INFO, QStringLiteral("Message"), text);
        // The QPointer is null if the window was destroyed meanwhile, and reject is then skipped.
        if (window != nullptr) {
            window->reject();
        }
    });
}

// Other timers go to QDialog. A tick during a save or while the session waits is skipped, not
// queued: the next tick asks.
void SCA_SrvCounterDlg::timerEvent(QTimerEvent* event) {
    if (event == nullptr || event->timerId() != m_TimerId || m_TimerId <= 0) {
        QDialog::timerEvent(event);
        return;
    }
    if (!m_Saving && !m_Session->IsWaiting()) {
        AskUpdate();
    }
}

// After the clear, the poll's Since comes from an empty history, and the whole chart range is
// fetched and drawn anew; a failure here is not acted on.
void SCA_SrvCounterDlg::ChartViewModeChanged() {
    m_History.Clear();
    UpdateCounter(1);
}

// m_Saving stays true while the save runs, so ticks skip their poll and poll answers that arrive
// are dropped; it is cleared when Run returns.
void SCA_SrvCounterDlg::SaveReport() {
    m_Saving = true;
    const QString description =
        QString::fromUtf8(SCA_TezGetCounterDescr(m_CounterInfo.GetCounterType()));
    SCA_MonitorReportSave save(this, m_Context, m_MonitorId);
    save.CounterId = m_CounterId;
    save.Caller = QStringLiteral("SCA_SrvCounterDlg::SaveReport");
    save.Caption = QStringLiteral("Save Monitor Report");
    // The default name is the monitor description, then the counter description.
    save.Name =
        QStringLiteral("%1 - %2").arg(QString::fromUtf8(m_Monitor.GetDescription()), description);
    save.Title = QString::fromUtf8(m_UserConfig->GetDefaultReportTitle());
    save.SavedText = QStringLiteral("Monitor Report Saved");
    save.Run();
    m_Saving = false;
}

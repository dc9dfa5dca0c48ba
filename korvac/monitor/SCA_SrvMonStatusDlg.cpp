// SPDX-License-Identifier: MIT
// The monitor window: its widgets, start, the refresh of every second and the counter choice.
#include "korvac/monitor/SCA_SrvMonStatusDlg.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "korvac/kit/SCA_ClientSession.h"
#include "korvac/monitor/SCA_CountersView.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_String.h"
#include "libmor/SCA_Time.h"
#include "libvop/SCA_ChartFrame.h"
#include "libvop/SCA_ErrorListDlg.h"
#include "libvop/SCA_GaugeFrame.h"
#include "libvop/SCA_IconEngine.h"
#include "libvop/SCA_TreeRows.h"
#include "model/SCA_TezCounterInfo.h"
#include "model/SCA_TezCounterList.h"
#include "model/SCA_TezCounterMeta.h"
#include "model/SCA_TezProcessStatus.h"
#include "model/SCA_TezRepStatus.h"

namespace {

// The window opens at this size and, through setMinimumSize below, cannot be made smaller than it.
constexpr int kWidth = 830;
constexpr int kHeight = 600;
constexpr int kStateIconSize = 16;

// Loads the icon that SCA_TezGetProcessStatusIcon names for a run state and scales it to 16 by 16
// pixels, the same size as the idle icon shown before the first poll.
QPixmap StateIcon(uint32_t state) {
    return SCA_IconEngine::Load(QString::fromLatin1(SCA_TezGetProcessStatusIcon(state)))
        .pixmap(kStateIconSize, kStateIconSize);
}

} // namespace

SCA_SrvMonStatusDlg::SCA_SrvMonStatusDlg(QWidget* parent, const SCA_WindowContext& context,
                                         uint32_t monitorId)
    : SCA_LiveWindow(parent, context, monitorId, "SCA_SrvMonStatusDlg"),
      m_Monitor(context.ProductConfig, context.UserConfig) {
    setWindowTitle(QStringLiteral("Korvanta Monitor"));
    SetTitleBarButtons(parent);

    // AddToolRow calls BuildToolRow to fill the row of buttons and returns the layout that the
    // splitters and the status bar are added to, in that order, below it.
    QVBoxLayout* layout = AddToolRow([this](QHBoxLayout* row) { BuildToolRow(row); });

    m_VerticalSplitter = new QSplitter(Qt::Vertical, this);
    m_VerticalSplitter->setHandleWidth(kHandleWidth);
    // Neither pane can be dragged down to nothing, so the gauge-and-chart row and the counter list
    // stay visible.
    m_VerticalSplitter->setChildrenCollapsible(false);
    m_HorizontalSplitter = new QSplitter(Qt::Horizontal, m_VerticalSplitter);
    m_HorizontalSplitter->setHandleWidth(kHandleWidth);
    m_HorizontalSplitter->setChildrenCollapsible(false);
    // AddFrames creates the gauge and the chart inside the horizontal splitter and stores them in
    // m_Gauge and m_Chart; it must run before the connect at the end, which uses m_Chart.
    SCA_LiveCounter::AddFrames(m_HorizontalSplitter, m_UserConfig, &m_Gauge, &m_Chart);
    m_HorizontalSplitter->setSizes({400, 670});
    CreateCountersView();
    // Sizes go to the splitter's panes in the order they were added, so the gauge-and-chart row,
    // which was added first, gets 400.
    m_VerticalSplitter->setSizes({400, 232});
    // A stretch of 1 gives all extra height to the splitters. The tool row and the status bar keep
    // their own heights.
    layout->addWidget(m_VerticalSplitter, 1);
    BuildStatusBar(layout);

    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    // A change of view mode clears the held samples and polls again (see ChartViewModeChanged).
    connect(m_Chart, &SCA_ChartFrame::ViewModeChanged, this,
            &SCA_SrvMonStatusDlg::ChartViewModeChanged);
}

SCA_SrvMonStatusDlg::~SCA_SrvMonStatusDlg() = default;

// Buttons appear left to right in call order, and each one is wired to the slot given with it. The
// Monitor button runs AddCounter, which is why its tooltip reads "Add Counter".
void SCA_SrvMonStatusDlg::BuildToolRow(QHBoxLayout* row) {
    m_MonitorButton = AddToolButton(row, "Monitor", ":/images/korva_32px.png", 60,
                                    &SCA_SrvMonStatusDlg::AddCounter);
    m_MonitorButton->setToolTip(QStringLiteral("Add Counter"));
    row->addWidget(Line(QFrame::VLine));
    m_SaveButton =
        AddToolButton(row, "Save", ":/images/save_32px.png", 58, &SCA_SrvMonStatusDlg::SaveReport);
    row->addWidget(Line(QFrame::VLine));
    m_StartButton = AddToolButton(row, "Start", ":/images/play_32px.png", 60,
                                  &SCA_SrvMonStatusDlg::StartMonitor);
    m_PauseButton = AddToolButton(row, "Pause", ":/images/pause_32px.png", 58,
                                  &SCA_SrvMonStatusDlg::PauseMonitor);
    m_ResetButton = AddToolButton(row, "Reset", ":/images/clear_32px.png", 58,
                                  &SCA_SrvMonStatusDlg::ResetMonitor);
    m_StopButton =
        AddToolButton(row, "Stop", ":/images/stop_32px.png", 60, &SCA_SrvMonStatusDlg::StopMonitor);
    row->addWidget(Line(QFrame::VLine));
    m_ErrorsButton = AddToolButton(row, "Errors", ":/images/action_32px.png", 58,
                                   &SCA_SrvMonStatusDlg::ViewErrors);
}

// Builds the state icon, the state text, the error and warning counts and the process time. The
// state text and the process time each have a stretch of 1 and share the width the others leave.
void SCA_SrvMonStatusDlg::BuildStatusBar(QBoxLayout* layout) {
    auto* bar = new QStatusBar(this);
    m_StateIcon = StatusLabel(bar, kStatusHeight, 0, QString());
    m_StateIcon->setAlignment(Qt::AlignCenter);
    m_StateIcon->setPixmap(SCA_IconEngine::Load(QStringLiteral(":/images/idle_16px.png"))
                               .pixmap(kStateIconSize, kStateIconSize));
    m_StateText = StatusLabel(bar, 156, 6, QString());
    m_ErrorsLabel = StatusLabel(bar, 112, 6, QStringLiteral("Errors:"));
    m_WarningsLabel = StatusLabel(bar, 100, 4, QStringLiteral("Warnings:"));
    m_ErrorsLabel->setToolTip(QLatin1String(SCA_ERRORS_COLUMN_TIP));
    m_WarningsLabel->setToolTip(QLatin1String(SCA_WARNINGS_COLUMN_TIP));
    m_ProcessTimeLabel = StatusLabel(bar, 0, 6, QString());
    bar->addWidget(m_StateIcon);
    bar->addWidget(m_StateText, 1);
    bar->addWidget(m_ErrorsLabel);
    bar->addWidget(m_WarningsLabel);
    bar->addWidget(m_ProcessTimeLabel, 1);
    layout->addWidget(bar);
}

// For example, NotAvailable("Errors") gives "Errors - " followed by
// SCA_LiveWindow::kNotAvailableText.
QString SCA_SrvMonStatusDlg::NotAvailable(const char* what) {
    return QStringLiteral("%1 - %2").arg(QLatin1String(what),
                                         QLatin1String(SCA_LiveWindow::kNotAvailableText));
}

// --- start and stop --------------------------------------------------------------------------

int SCA_SrvMonStatusDlg::StartProcess() {
    // Fills m_Monitor first. If it cannot be loaded, nothing else is fetched and start fails.
    if (!LoadMonitor(&m_Monitor)) {
        return 0;
    }
    uint32_t type = 0;
    uint32_t countersStatusId = 0;
    // The profile call fills both the type and the counters-status id, but only the id is kept.
    if (!m_Session->Command([&](SCA_KorvantaInterface& client) {
            return client.GetMonitorProfile(m_MonitorId, &type, &countersStatusId, &m_Profile);
        })) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "SCA_SrvMonStatusDlg::StartProcess: cannot get monitor profile - %u",
            m_MonitorId);
        return 0;
    }
    FillCounters(&m_Profile);
    // ShowPoll compares each answer's counters-status id against this value to tell when the set
    // of counters has changed and the profile must be fetched again.
    m_CountersStatusId = countersStatusId;
    SCA_TezCounterInfo* first = nullptr;
    // The first counter is chosen, and its row is selected too. With an empty counter list no
    // counter is chosen here.
    if (m_Profile.GetCounterList()->GetHeadItem(&first)) {
        SelectCounter(first->GetCounterId(), 1);
    }
    // The && means the timer starts only if the first status update succeeded.
    return UpdateStatus() && StartTimer();
}

// --- the refresh -----------------------------------------------------------------------------

// What one poll asks for and brings; a choice made while it runs makes its samples another's.
struct SCA_SrvMonStatusDlg::StatusPoll {
    // SCA_ALL_ONES means no counter is chosen, and such a poll brings no samples to show.
    uint32_t CounterId = SCA_ALL_ONES;
    // A copy of m_HistoryGeneration taken when the poll was built. ClearHistory increases the
    // member, so a mismatch marks the answer as stale.
    uint64_t HistoryGeneration = 0;
    // Only samples newer than the newest held are asked for.
    uint64_t Since = 0;
    uint32_t Range = 0;
    SCA_KorvantaInterface::MonitorStatus Status;
};

// Snapshots the current choice, the history generation and the chart's range, so the answer can be
// checked against them later.
SCA_SrvMonStatusDlg::StatusPoll SCA_SrvMonStatusDlg::NextPoll() const {
    StatusPoll poll;
    poll.CounterId = m_SelectedCounterId;
    poll.HistoryGeneration = m_HistoryGeneration;
    poll.Since = m_History.GetLastDataTime();
    poll.Range = SCA_LiveCounter::RangeOf(m_Chart);
    return poll;
}

int SCA_SrvMonStatusDlg::PollOnce() {
    StatusPoll poll = NextPoll();
    // The lambda fills poll in place, and the result is shown only if the call succeeded.
    if (!m_Session->WindowPoll([&poll, this](SCA_KorvantaInterface& client) {
            return client.GetMonitorStatusEx(m_MonitorId, poll.CounterId, poll.Since, poll.Range,
                                             &poll.Status);
        })) {
        return PollFailed();
    }
    return ShowPoll(poll);
}

void SCA_SrvMonStatusDlg::AskUpdate() {
    const uint32_t monitorId = m_MonitorId;
    // The request lambda captures only copies (the monitor id and the poll built now), so it reads
    // no member of the window when it runs. The answer goes to ShowPoll.
    AskPoll<StatusPoll>(
        [monitorId, next = NextPoll()](SCA_KorvantaInterface& client, StatusPoll& poll) {
            // Each run starts again from the snapshot taken when the poll was asked.
            poll = next;
            return client.GetMonitorStatusEx(monitorId, poll.CounterId, poll.Since, poll.Range,
                                             &poll.Status);
        },
        [this](StatusPoll& poll) { return ShowPoll(poll); });
}

int SCA_SrvMonStatusDlg::ShowPoll(const StatusPoll& poll) {
    NotePollShown();
    const SCA_KorvantaInterface::MonitorStatus& status = poll.Status;
    // This is computed before ReloadProfile, which overwrites m_CountersStatusId, so a changed
    // counter set is still seen here.
    const bool changed =
        status.RunState != m_State || status.CountersStatusId != m_CountersStatusId;
    if (changed) {
        ShowState(status.RunState, status.Counters.size());
    }
    // The counts are refreshed on every change and on each poll while running. While paused or
    // idle they stay as they were.
    if (changed || status.RunState == SCA_PROCESS_RUNNING) {
        ShowCounts(status);
    }
    // If the reload fails, the result is PollFailed's, and the counter list and chart are not
    // updated from this answer.
    if (status.CountersStatusId != m_CountersStatusId && !ReloadProfile()) {
        return PollFailed();
    }
    UpdateCounters(status.Counters);

    if (m_SelectedCounterId != SCA_ALL_ONES) {
        // For example, a poll is built for counter 5 at generation 3. The user then picks counter
        // 7, so the generation becomes 4. When the answer for 5 arrives it is dropped and another
        // poll is asked.
        if (m_SelectedCounterId != poll.CounterId ||
            m_HistoryGeneration != poll.HistoryGeneration) {
            PollAgain();
        } else {
            m_History.ShowPolled(m_Gauge, m_Chart, poll.CounterId, status.Counters, status.Samples);
        }
    }
    m_Host->SoundTimeSeen(status.LastSoundTime);
    return 1;
}

// Enables the buttons for a state. For example, paused with 3 counters enables Start, Reset, Stop
// and Save and disables Pause; idle with no counters disables all five.
void SCA_SrvMonStatusDlg::ShowState(uint32_t state, size_t counters) {
    m_StateIcon->setPixmap(StateIcon(state));
    const bool active = state == SCA_PROCESS_RUNNING || state == SCA_PROCESS_PAUSED;
    m_StartButton->setEnabled(counters > 0 && state != SCA_PROCESS_RUNNING);
    m_PauseButton->setEnabled(state == SCA_PROCESS_RUNNING);
    m_ResetButton->setEnabled(active);
    m_StopButton->setEnabled(active);
    m_SaveButton->setEnabled(state != SCA_PROCESS_IDLE);
    m_StateText->setText(QString::fromLatin1(SCA_TezGetProcessStatusDescr(state)));
    // Kept so the next ShowPoll can tell whether the state changed.
    m_State = state;
}

void SCA_SrvMonStatusDlg::ShowCounts(const SCA_KorvantaInterface::MonitorStatus& status) {
    m_ErrorsLabel->setText(QStringLiteral("Errors: %1").arg(status.Errors));
    m_WarningsLabel->setText(QStringLiteral("Warnings: %1").arg(status.Warnings));
    QString processTime;
    // A process time of zero leaves the label empty.
    if (status.ProcessTime != 0) {
        // The service counts the time a monitor ran in seconds.
        char text[64] = "";
        // The service's seconds are scaled by SCA_ABS_TIME_SECOND into the unit that
        // SCA_FormatTime takes. For example, 90 becomes 90 * SCA_ABS_TIME_SECOND.
        SCA_FormatTime(status.ProcessTime * SCA_ABS_TIME_SECOND, text, sizeof(text));
        processTime = QStringLiteral("Process Time: %1").arg(QString::fromLatin1(text));
    }
    m_ProcessTimeLabel->setText(processTime);
}

int SCA_SrvMonStatusDlg::ReloadProfile() {
    uint32_t type = 0;
    uint32_t countersStatusId = 0;
    if (!m_Session->WindowPoll([&](SCA_KorvantaInterface& client) {
            return client.GetMonitorProfile(m_MonitorId, &type, &countersStatusId, &m_Profile);
        })) {
        return 0;
    }
    FillCounters(&m_Profile);
    m_CountersStatusId = countersStatusId;
    // A counter that went with the change is no choice any more.
    SCA_TezCounterInfo* selected = nullptr;
    // This checks the chosen counter against the reloaded profile. If the counter is no longer
    // there, the choice is reset.
    if (m_SelectedCounterId != SCA_ALL_ONES &&
        !m_Profile.GetCounterList()->GetItem(m_SelectedCounterId, &selected)) {
        m_SelectedCounterId = SCA_ALL_ONES;
    }
    SCA_TezCounterInfo* first = nullptr;
    // If no counter is chosen after the reload, the first one is chosen. If the list is empty, the
    // choice stays at SCA_ALL_ONES.
    if (m_SelectedCounterId == SCA_ALL_ONES && m_Profile.GetCounterList()->GetHeadItem(&first)) {
        SelectCounter(first->GetCounterId(), 1);
    }
    return 1;
}

// Choosing the counter that is already shown does nothing and keeps its samples. A new choice
// clears the samples and bumps the generation. An id missing from the profile is still kept as the
// choice, but the title is cleared. The list row is selected only when selectRow is nonzero.
int SCA_SrvMonStatusDlg::SelectCounter(uint32_t counterId, int selectRow) {
    if (counterId == m_SelectedCounterId) {
        return 1;
    }
    m_SelectedCounterId = counterId;
    ClearHistory();
    SCA_TezCounterInfo* counter = nullptr;
    if (!m_Profile.GetCounterList()->GetItem(counterId, &counter)) {
        SCA_LiveCounter::ShowTitle(m_Gauge, m_Chart, nullptr);
        return 1;
    }
    SCA_LiveCounter::ShowTitle(m_Gauge, m_Chart, counter);
    if (selectRow) {
        m_CounterRows->Select({QVariant(counterId)});
    }
    return 1;
}

// Bumping the generation makes ShowPoll drop any poll that was built before the clear.
void SCA_SrvMonStatusDlg::ClearHistory() {
    m_History.Clear();
    ++m_HistoryGeneration;
}

// The chart's range can differ between view modes. Clearing the history first means samples taken
// under the old mode are dropped instead of being shown in the new one.
void SCA_SrvMonStatusDlg::ChartViewModeChanged() {
    ClearHistory();
    UpdateStatus();
}

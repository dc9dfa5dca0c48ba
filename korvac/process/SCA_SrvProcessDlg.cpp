// SPDX-License-Identifier: MIT
// The single-process window: its widgets, start, the poll of every second and its commands.
#include "korvac/process/SCA_SrvProcessDlg.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "korvac/kit/SCA_ClientSession.h"
#include "korvac/kit/SCA_CounterCells.h"
#include "korvac/process/SCA_ProcessCountersView.h"
#include "korvac/process/SCA_ProcessReportSave.h"
#include "korvac/process/SCA_SrvProcDetailsDlg.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_String.h"
#include "libvop/SCA_ChartFrame.h"
#include "libvop/SCA_ErrorListDlg.h"
#include "libvop/SCA_GaugeFrame.h"
#include "libvop/SCA_IconEngine.h"
#include "libvop/SCA_ModalHook.h"
#include "libvop/SCA_StatusLabelEx.h"
#include "libvop/SCA_ToolButton.h"
#include "model/SCA_SrvMonitor.h"
#include "model/SCA_TezCounterInfo.h"
#include "model/SCA_TezCounterMeta.h"
#include "model/SCA_TezErrorList.h"
#include "model/SCA_TezVocabulary.h"

namespace {

// Under this role each row holds two values: the counter id in the icon column and the counter's
// last reported status in the counter column.
constexpr int kIdRole = Qt::UserRole;
// The window opens at 800 by 560 pixels but can be shrunk to 600 by 300.
constexpr int kWidth = 800;
constexpr int kHeight = 560;
constexpr int kMinWidth = 600;
constexpr int kMinHeight = 300;
constexpr int kLineHeight = 10;
constexpr int kButtonHeight = 24;
constexpr int kButtonIconSize = 16;
constexpr int kLabelHeight = 22;
constexpr int kStatusLampSize = 48;
constexpr int kStatusTextIndent = 64;

// A fixed-height sunken panel, used for the instances, errors and warnings counts.
QLabel* CountLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setFixedHeight(kLabelHeight);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setIndent(4);
    return label;
}

} // namespace

// monitor is dereferenced at once, so it must not be null. Its id becomes the window's monitor id.
SCA_SrvProcessDlg::SCA_SrvProcessDlg(QWidget* parent, const SCA_WindowContext& context,
                                     SCA_SrvMonitor* monitor, uint32_t processId,
                                     const char* processName)
    : SCA_LiveWindow(parent, context, monitor->GetMonitorId(), "SCA_SrvProcessDlg"),
      m_Monitor(monitor), m_ProcessId(processId) {
    // A null name becomes empty, and the copy is bounded by the size of m_ProcessName.
    SCA_StrnCpy(m_ProcessName, processName != nullptr ? processName : "", sizeof(m_ProcessName));
    // Only an ASCII lowercase first letter is capitalised. For example, "worker" gives the title
    // "Worker - Process Monitor".
    if (m_ProcessName[0] >= 'a' && m_ProcessName[0] <= 'z') {
        m_ProcessName[0] = static_cast<char>(m_ProcessName[0] - 'a' + 'A');
    }
    const QString title =
        QStringLiteral("%1 - Process Monitor").arg(QString::fromUtf8(m_ProcessName));
    setWindowTitle(title);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    // The label shows the SCA_REP_STATUS_NONE colours and the text "Process Monitor" until a poll
    // reports a status, which replaces them with the window title.
    m_StatusLabel = new SCA_StatusLabelEx(this, kStatusLampSize, kStatusTextIndent);
    m_StatusLabel->SetStatusColors(SCA_REP_STATUS_NONE, "#E2EAF4", "#F0F8FF", "#A0B0C0");
    m_StatusLabel->SetStatusString(SCA_REP_STATUS_NONE, QStringLiteral("Process Monitor"));
    // Stretches of 1 against 10 give the splitter most of the extra height.
    layout->addWidget(m_StatusLabel, 1);

    m_VerticalSplitter = new QSplitter(Qt::Vertical, this);
    m_VerticalSplitter->setHandleWidth(kHandleWidth);
    m_HorizontalSplitter = new QSplitter(Qt::Horizontal, m_VerticalSplitter);
    m_HorizontalSplitter->setHandleWidth(kHandleWidth);
    m_HorizontalSplitter->setChildrenCollapsible(false);
    // The gauge and the chart must exist before m_Chart is connected at the end.
    SCA_LiveCounter::AddFrames(m_HorizontalSplitter, m_UserConfig, &m_Gauge, &m_Chart);
    m_HorizontalSplitter->setSizes({400, 600});
    m_CountersView = new SCA_ProcessCountersView(m_VerticalSplitter);
    m_VerticalSplitter->setSizes({400, 220});
    layout->addWidget(m_VerticalSplitter, 10);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(kLineHeight);
    layout->addWidget(line);

    auto* row = new QHBoxLayout();
    m_SaveButton = AddButton(row, "Save", ":/images/save_32px.png", 60);
    m_DetailsButton = AddButton(row, "Details", ":/images/profile_32px.png", 70);
    m_ErrorsButton = AddButton(row, "Errors", ":/images/action_32px.png", 66);
    // Details is enabled only when the monitor is not remote.
    m_DetailsButton->setEnabled(m_Monitor->IsRemoteMonitor() == 0);
    row->addSpacing(10);
    m_InstancesLabel = CountLabel(this, QStringLiteral("Instances:"));
    m_ErrorsLabel = CountLabel(this, QStringLiteral("Errors:"));
    m_WarningsLabel = CountLabel(this, QStringLiteral("Warnings:"));
    row->addWidget(m_InstancesLabel, 1);
    row->addWidget(m_ErrorsLabel, 1);
    row->addWidget(m_WarningsLabel, 1);
    row->addSpacing(10);
    // With a null icon, AddButton skips the icon setup, so Close shows only its text.
    m_CloseButton = AddButton(row, "Close", nullptr, 60);
    layout->addLayout(row);

    resize(kWidth, kHeight);
    setMinimumSize(kMinWidth, kMinHeight);
    connect(m_SaveButton, &QToolButton::clicked, this, &SCA_SrvProcessDlg::SaveReport);
    connect(m_DetailsButton, &QToolButton::clicked, this, &SCA_SrvProcessDlg::ViewProcessDetails);
    connect(m_ErrorsButton, &QToolButton::clicked, this, &SCA_SrvProcessDlg::ViewErrors);
    connect(m_CloseButton, &QToolButton::clicked, this, &QDialog::accept);
    // A click changes the chosen counter through CounterSelected.
    connect(m_CountersView, &QTreeWidget::itemClicked, this, &SCA_SrvProcessDlg::CounterSelected);
    connect(m_CountersView, &QTreeWidget::itemDoubleClicked, this,
            &SCA_SrvProcessDlg::CounterDoubleClicked);
    connect(m_Chart, &SCA_ChartFrame::ViewModeChanged, this,
            &SCA_SrvProcessDlg::ChartViewModeChanged);
}

// Creates a tool button with a fixed height of 24 pixels and a minimum width. When an icon is
// given it is shown at 16 pixels with the text beside it. The button is appended to the row.
QToolButton* SCA_SrvProcessDlg::AddButton(QLayout* row, const char* text, const char* icon,
                                          int minWidth) {
    auto* button = new SCA_ToolButton(this);
    button->setText(QString::fromLatin1(text));
    if (icon != nullptr) {
        button->setIcon(SCA_IconEngine::Load(QString::fromLatin1(icon)));
        button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setFixedHeight(kButtonHeight);
    button->setMinimumWidth(minWidth);
    row->addWidget(button);
    return button;
}

// --- start and stop --------------------------------------------------------------------------

int SCA_SrvProcessDlg::StartProcess() {
    // The counter list and the process state come back together. Only a failed call is logged.
    SCA_KorvantaInterface::ProcessState state;
    if (!m_Session->Command([&](SCA_KorvantaInterface& client) {
            return client.GetMonitorProcessCounterList(m_MonitorId, m_ProcessId, &state,
                                                       &m_Counters);
        })) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR,
            "SCA_SrvProcessDlg::StartProcess: cannot get process counter list - %u:%u", m_MonitorId,
            m_ProcessId);
        return 0;
    }
    // A process that reports no instances or no start time fails start without a log entry.
    if (state.Instances == 0 || state.StartTime == 0) {
        return 0;
    }
    FillCounters();
    SCA_TezCounterInfo* first = nullptr;
    if (m_Counters.GetHeadItem(&first)) {
        SelectCounter(first->GetCounterId(), 1);
    }
    return UpdateStatus() && StartTimer();
}

// Adds one row per counter, in list order. The computer column shows the counter's own computer,
// else the service host, else "Local". For example, if both names are empty the column reads
// "Local".
void SCA_SrvProcessDlg::FillCounters() {
    const char* serviceHost = m_Host->ServiceHostName();
    m_CountersView->clear();
    for (auto* node = m_Counters.GetHead(); node != nullptr; node = node->GetNext()) {
        const SCA_TezCounterInfo* info = node->GetItem();
        const uint32_t type = info->GetCounterType();
        const char* computer = info->GetComputerName()[0] != '\0' ? info->GetComputerName()
                               : serviceHost[0] != '\0'           ? serviceHost
                                                                  : "Local";
        auto* row = new QTreeWidgetItem(m_CountersView);
        // Rows start at the message level, and that level is also stored in the row. ShowCounters
        // later replaces the icon only when a reported status differs from the stored one.
        row->setIcon(SCA_ProcessCountersView::kIconColumn,
                     SCA_CounterCells::LevelIcon(SCA_REP_STATUS_MESSAGE, type));
        row->setText(SCA_ProcessCountersView::kCounterColumn,
                     QString::fromUtf8(SCA_TezGetCounterDescr(type)));
        row->setText(SCA_ProcessCountersView::kComputerColumn, QString::fromUtf8(computer));
        row->setData(SCA_ProcessCountersView::kIconColumn, kIdRole, info->GetCounterId());
        row->setData(SCA_ProcessCountersView::kCounterColumn, kIdRole, SCA_REP_STATUS_MESSAGE);
        // Value cells stay empty until the first poll.
        SCA_CounterCells::ShowNoValues(row, SCA_ProcessCountersView::kCurrentColumn);
    }
}

// --- the poll --------------------------------------------------------------------------------

// What one poll asks for and brings; a choice made while it runs makes its samples another's.
struct SCA_SrvProcessDlg::CountersPoll {
    uint32_t CounterId = SCA_ALL_ONES;
    uint64_t HistoryGeneration = 0;
    uint64_t Since = 0;
    uint32_t Span = 0;
    SCA_KorvantaInterface::ProcessCountersStatus Status;
};

// Besides the snapshot, this also stores the chart's span in m_LastSpan, which is why the method
// is not const.
SCA_SrvProcessDlg::CountersPoll SCA_SrvProcessDlg::NextPoll() {
    CountersPoll poll;
    poll.CounterId = m_SelectedCounterId;
    poll.HistoryGeneration = m_HistoryGeneration;
    poll.Since = m_History.GetLastDataTime();
    m_LastSpan = SCA_LiveCounter::RangeOf(m_Chart);
    poll.Span = m_LastSpan;
    return poll;
}

// Shared by the synchronous and the asked poll. It takes the ids as arguments, so the asked poll
// can pass its copies and not read the window.
int SCA_SrvProcessDlg::FetchPoll(SCA_KorvantaInterface& client, uint32_t monitorId,
                                 uint32_t processId, CountersPoll& poll) {
    return client.GetMonitorProcessCountersStatusEx(monitorId, processId, poll.CounterId,
                                                    poll.Since, poll.Span, &poll.Status);
}

int SCA_SrvProcessDlg::PollOnce() {
    CountersPoll poll = NextPoll();
    if (!m_Session->WindowPoll([&](SCA_KorvantaInterface& client) {
            return FetchPoll(client, m_MonitorId, m_ProcessId, poll);
        })) {
        return PollFailed();
    }
    return ShowPoll(poll);
}

void SCA_SrvProcessDlg::AskUpdate() {
    AskPoll<CountersPoll>(
        [monitorId = m_MonitorId, processId = m_ProcessId,
         next = NextPoll()](SCA_KorvantaInterface& client, CountersPoll& poll) {
            poll = next;
            return FetchPoll(client, monitorId, processId, poll);
        },
        [this](CountersPoll& poll) { return ShowPoll(poll); });
}

int SCA_SrvProcessDlg::ShowPoll(const CountersPoll& poll) {
    NotePollShown();
    const SCA_KorvantaInterface::ProcessCountersStatus& status = poll.Status;
    // No instances means the process has ended, and nothing else in the answer is shown.
    if (status.State.Instances == 0) {
        return ProcessEnded(status.State.RepStatus);
    }
    m_LastProcessStatus = status.State.MonitorProcessStatus;
    // The status string is rewritten only when the reported status changes, using the window title
    // as its text.
    if (status.State.RepStatus != m_LastRepStatus) {
        m_StatusLabel->SetStatusString(status.State.RepStatus, windowTitle());
        m_LastRepStatus = status.State.RepStatus;
    }
    // The three counts are rewritten on every poll.
    m_InstancesLabel->setText(QStringLiteral("Instances: %1").arg(status.State.Instances));
    m_ErrorsLabel->setText(QStringLiteral("Errors: %1").arg(status.State.Errors));
    m_WarningsLabel->setText(QStringLiteral("Warnings: %1").arg(status.State.Warnings));
    ShowCounters(status);

    // With no counter chosen, only the list and the counts are updated.
    if (m_SelectedCounterId == SCA_ALL_ONES) {
        return 1;
    }
    if (m_SelectedCounterId != poll.CounterId || m_HistoryGeneration != poll.HistoryGeneration) {
        // Chosen while this poll ran: its samples are another counter's.
        PollAgain();
        return 1;
    }
    m_History.ShowPolled(m_Gauge, m_Chart, poll.CounterId, status.Counters, status.Samples);
    return 1;
}

int SCA_SrvProcessDlg::ProcessEnded(uint32_t repStatus) {
    // The service lists a process only while it runs: one it answers without instances has
    // ended. The box that closes the window says only that it cannot be updated; the window
    // behind it, and the log, say why. Its counters keep the values of its last reading.
    m_StatusLabel->SetStatusString(
        repStatus, QStringLiteral("%1 - Process ended").arg(QString::fromUtf8(m_ProcessName)));
    // The end is logged at info level, with the process name and both ids.
    SCA_GetReportFunction(__FILE__, __LINE__)(
        SCA_LEVEL_INFO, "SCA_SrvProcessDlg::UpdateStatus: process %s has ended - %u:%u",
        m_ProcessName, m_MonitorId, m_ProcessId);
    // What PollFailed returns is passed back through ShowPoll.
    return PollFailed();
}

// For each row, the status is looked up by the counter id the row holds. A counter missing from
// the answer gets empty value cells.
void SCA_SrvProcessDlg::ShowCounters(const SCA_KorvantaInterface::ProcessCountersStatus& status) {
    for (int index = 0; index < m_CountersView->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = m_CountersView->topLevelItem(index);
        const uint32_t id = row->data(SCA_ProcessCountersView::kIconColumn, kIdRole).toUInt();
        const tagSCA_TEZ_COUNTER_STATUS* found = SCA_LiveCounter::FindStatus(status.Counters, id);
        if (found == nullptr) {
            SCA_CounterCells::ShowNoValues(row, SCA_ProcessCountersView::kCurrentColumn);
            continue;
        }
        // The icon is redrawn only when the reported status differs from the one stored in the
        // row, and then the new status is stored.
        if (row->data(SCA_ProcessCountersView::kCounterColumn, kIdRole).toUInt() != found->Status) {
            row->setData(SCA_ProcessCountersView::kCounterColumn, kIdRole, found->Status);
            row->setIcon(SCA_ProcessCountersView::kIconColumn,
                         SCA_CounterCells::LevelIcon(found->Status, found->CounterType));
        }
        SCA_CounterCells::ShowValues(row, SCA_ProcessCountersView::kCurrentColumn, *found);
    }
}

// --- the counter shown -----------------------------------------------------------------------

int SCA_SrvProcessDlg::SelectCounter(uint32_t counterId, int selectRow) {
    // This works the same as the monitor window's SelectCounter. To select the row, the rows are
    // searched in order for one whose stored id matches, and the search stops at the first match.
    if (counterId == m_SelectedCounterId) {
        return 1;
    }
    m_SelectedCounterId = counterId;
    ClearHistory();
    SCA_TezCounterInfo* counter = nullptr;
    if (!m_Counters.GetItem(counterId, &counter)) {
        SCA_LiveCounter::ShowTitle(m_Gauge, m_Chart, nullptr);
        return 1;
    }
    SCA_LiveCounter::ShowTitle(m_Gauge, m_Chart, counter);
    if (selectRow) {
        for (int index = 0; index < m_CountersView->topLevelItemCount(); ++index) {
            QTreeWidgetItem* row = m_CountersView->topLevelItem(index);
            if (row->data(SCA_ProcessCountersView::kIconColumn, kIdRole).toUInt() == counterId) {
                row->setSelected(true);
                m_CountersView->setCurrentItem(row);
                break;
            }
        }
    }
    return 1;
}

void SCA_SrvProcessDlg::ClearHistory() {
    m_History.Clear();
    ++m_HistoryGeneration;
}

// The current item is read, not the clicked one. A click that leaves no row selected, or that
// picks the counter already shown, changes nothing.
void SCA_SrvProcessDlg::CounterSelected(QTreeWidgetItem*, int) {
    const QTreeWidgetItem* row = m_CountersView->currentItem();
    if (row == nullptr || !row->isSelected()) {
        return;
    }
    const uint32_t id = row->data(SCA_ProcessCountersView::kIconColumn, kIdRole).toUInt();
    if (id != m_SelectedCounterId) {
        // selectRow is 0 because the user has already selected the row. UpdateStatus then polls at
        // once instead of waiting for the timer.
        SelectCounter(id, 0);
        UpdateStatus();
    }
}

void SCA_SrvProcessDlg::CounterDoubleClicked(QTreeWidgetItem*, int) {}

// Clearing the history bumps the generation, so a poll built under the old view mode is dropped
// when it arrives.
void SCA_SrvProcessDlg::ChartViewModeChanged() {
    ClearHistory();
    UpdateStatus();
}

// --- commands --------------------------------------------------------------------------------

void SCA_SrvProcessDlg::SaveWindowReport() {
    // The report covers this window's monitor and process.
    SCA_ProcessReportSave save(this, Context(), m_MonitorId);
    save.Caller = QStringLiteral("SCA_SrvMonitorProcListDlg::SaveReport");
    save.Run(m_ProcessId);
}

void SCA_SrvProcessDlg::ViewProcessDetails() {
    // The hold lives until this method returns, so the polls stay held for as long as
    // SCA_SrvProcDetailsDlg::Run runs.
    const SCA_PollHold hold = HoldPolls();
    SCA_SrvProcDetailsDlg::Run(this, Context(), m_MonitorId, m_ProcessId);
}

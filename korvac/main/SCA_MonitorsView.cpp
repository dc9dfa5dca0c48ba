// SPDX-License-Identifier: MIT
#include "korvac/main/SCA_MonitorsView.h"
#include "korvac/kit/SCA_ListLook.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>

#include "korvac/kit/SCA_ClientSession.h"
#include "libvop/SCA_EmptyHint.h"
#include "libvop/SCA_ErrorListDlg.h"
#include "libvop/SCA_IconEngine.h"
#include "libvop/SCA_TreeRows.h"
#include "model/SCA_TezProcessStatus.h"
#include "model/SCA_TezTaskStatus.h"

namespace {

// The one role holds different data per column. Column 0 holds the monitor id read by MonitorIdOf,
// the Host column the state last drawn as the icon, and the Description column the run state.
constexpr int kIdRole = Qt::UserRole;
// The monitors tree's columns.
enum MonitorColumn : int {
    kStateColumn,
    kDescriptionColumn,
    kHostColumn,
    kCountersColumn,
    kErrorsColumn,
    kWarningsColumn,
    kStatusColumn
};
// The column whose row data is the monitor's run state (see MonitorRowFill).
constexpr int kRunStateColumn = kDescriptionColumn;

// Any state not listed below, including unknown values, gets the command icon.
QIcon StateIcon(uint32_t state) {
    const char* name = "tez_command_48px.png";
    switch (state) {
    case SCA_TASK_STATUS_STOPPED:
        name = "tez_ready_48px.png";
        break;
    case SCA_TASK_STATUS_WARNING:
        name = "tez_warning_48px.png";
        break;
    case SCA_TASK_STATUS_ERROR:
        name = "tez_error_48px.png";
        break;
    case SCA_TASK_STATUS_PAUSED:
        name = "tez_paused_48px.png";
        break;
    case SCA_TASK_STATUS_RUNNING:
        name = "tez_active_48px.png";
        break;
    default:
        break;
    }
    return SCA_IconEngine::Load(QStringLiteral(":/images/") + QLatin1String(name));
}

// The four-iterator std::equal treats different lengths as unequal, and it compares by position,
// so a reordered list counts as a change.
bool SameIds(const std::vector<SCA_KorvantaMonitorRow>& rows, const QList<QVariant>& ids) {
    return std::equal(rows.begin(), rows.end(), ids.begin(), ids.end(),
                      [](const SCA_KorvantaMonitorRow& row, const QVariant& id) {
                          return id.value<uint32_t>() == row.MonitorId;
                      });
}

QList<QVariant> IdsOf(const std::vector<SCA_KorvantaMonitorRow>& rows) {
    QList<QVariant> ids;
    ids.reserve(static_cast<qsizetype>(rows.size()));
    for (const SCA_KorvantaMonitorRow& row : rows) {
        ids.append(QVariant(row.MonitorId));
    }
    return ids;
}

// The width the Status column needs for its longest text ("Stopped - Warnings") in the tree's
// font, with the margins a cell keeps on both sides: a cut state would hide what matters most.
// A cell elides a text whose laid-out width, a fraction of a pixel included, exceeds its room.
int StatusColumnWidth(const QTreeWidget* tree, int least) {
    // The style's focus-frame margin plus one pixel, counted for both the left and right sides of
    // the cell.
    const int margins =
        2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    const QFontMetricsF metrics(tree->font());
    int width = least;
    // The loop covers five run states, each with the Errors and Warnings suffix, giving ten
    // candidate texts. Starting from least keeps the column at its default width or wider. For
    // example, a text measuring 101.3 pixels rounds up to 102 before the margins are added.
    for (const uint32_t run : {SCA_PROCESS_FAILED, SCA_PROCESS_STOPPED, SCA_PROCESS_IDLE,
                               SCA_PROCESS_RUNNING, SCA_PROCESS_PAUSED}) {
        for (const uint32_t state : {SCA_TASK_STATUS_ERROR, SCA_TASK_STATUS_WARNING}) {
            const QString text = SCA_MonitorsView::MonitorStateText(state, run);
            width = std::max(width, static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) +
                                        margins);
        }
    }
    return width;
}

} // namespace

// The destructor is defined here, where SCA_TreeRows is a complete type, because the header only
// forward-declares it for the unique_ptr.
SCA_MonitorsView::~SCA_MonitorsView() = default;

// An error state appends " - Errors" to the run state's description, and a warning state appends "
// - Warnings". Every other state shows the description alone.
QString SCA_MonitorsView::MonitorStateText(uint32_t state, uint32_t runState) {
    const QString run = QString::fromLatin1(SCA_TezGetProcessStatusDescr(runState));
    if (state == SCA_TASK_STATUS_ERROR) {
        return run + QStringLiteral(" - Errors");
    }
    if (state == SCA_TASK_STATUS_WARNING) {
        return run + QStringLiteral(" - Warnings");
    }
    return run;
}

SCA_MonitorsView::SCA_MonitorsView(const SCA_ClientSession* session, QWidget* parent)
    : QTreeWidget(parent), m_Session(*session), m_Rows(std::make_unique<SCA_TreeRows>(this)) {
    SCA_ListLook::Apply(this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(48, 48));
    // The widths below follow the MonitorColumn order. The Status width is then raised to fit its
    // longest text.
    setColumnCount(7);
    setHeaderLabels({QString(), QStringLiteral("Monitor"), QStringLiteral("Host"),
                     QStringLiteral("Counters"), QStringLiteral("Errors"),
                     QStringLiteral("Warnings"), QStringLiteral("Status")});
    const int widths[] = {52, 196, 100, 70, 70, 70, 60};
    for (int column = 0; column < 7; ++column) {
        setColumnWidth(column, widths[column]);
    }
    setColumnWidth(kStatusColumn, StatusColumnWidth(this, widths[kStatusColumn]));
    headerItem()->setToolTip(kErrorsColumn, QLatin1String(SCA_ERRORS_COLUMN_TIP));
    headerItem()->setToolTip(kWarningsColumn, QLatin1String(SCA_WARNINGS_COLUMN_TIP));
    // The description takes the width the other columns leave.
    header()->setStretchLastSection(false);
    // Section 1 is the description column. With last-section stretching off, all spare width goes
    // to it.
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void SCA_MonitorsView::paintEvent(QPaintEvent* event) {
    // The base class paints the rows first, and the hint is drawn over the result.
    QTreeWidget::paintEvent(event);
    SCA_PaintEmptyHint(this, m_Session.IsLoggedIn() ? QStringLiteral("The service has no monitors.")
                             : m_Session.IsConnected()
                                 ? QStringLiteral("Logging in to Korvanta Server ...")
                                 : QStringLiteral("Not connected to Korvanta Server."));
}

void SCA_MonitorsView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // KeypadModifier is masked out, so the keypad's Enter key, which carries that modifier, counts
    // as a plain key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit OpenRequested();
    } else if (plain && key == Qt::Key_Delete) {
        emit DeleteRequested();
    } else if ((plain && key == Qt::Key_Menu) ||
               (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // The menu opens at the current row, or at the top of the list without one.
        const QRect row = visualItemRect(currentItem());
        // When no item is current, visualItemRect(nullptr) gives an invalid rect. The point is in
        // viewport coordinates and is mapped to global coordinates for the event.
        const QPoint at = row.isValid() ? row.center() : QPoint(0, 0);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        // Calling the handler directly sends keyboard requests through the same MenuAsked signal
        // that a right click uses.
        contextMenuEvent(&menu);
    } else {
        // This path returns without accepting, so the base class decides whether the event
        // propagates.
        QTreeWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SCA_MonitorsView::contextMenuEvent(QContextMenuEvent* event) {
    // The receiver gets the event itself, including its reason and position, before it is accepted
    // here.
    emit MenuAsked(event);
    event->accept();
}

QString SCA_MonitorsView::CountText(uint32_t count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular, so 0 reads "0 errors".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString SCA_MonitorsView::MonitorStateTip(const SCA_KorvantaMonitorRow& row) {
    const QString text = MonitorStateText(row.State, row.RunState);
    if (row.State != SCA_TASK_STATUS_ERROR && row.State != SCA_TASK_STATUS_WARNING) {
        return text;
    }
    // For example, an error state with 1 error and 3 warnings gives the state text followed by ":
    // 1 error, 3 warnings".
    return QStringLiteral("%1: %2, %3")
        .arg(text, CountText(row.Errors, "error", "errors"),
             CountText(row.Warnings, "warning", "warnings"));
}

void SCA_MonitorsView::ShowRows(const std::vector<SCA_KorvantaMonitorRow>& rows, bool sameSet) {
    // The ids of most polls are the last one's: the list given then is given again.
    if (!SameIds(rows, m_ShownIds)) {
        // The list is replaced only when the ids differ, so an unchanged poll passes the same
        // QList on again.
        m_ShownIds = IdsOf(rows);
    }
    if (!sameSet) {
        // A changed set of monitors rebuilds every row, and no comparison with the kept rows is
        // made.
        m_Rows->Rebuild(m_ShownIds, MonitorRowFill(rows));
        return;
    }
    const auto fill = MonitorRowFill(rows);
    m_Rows->Apply(m_ShownIds, [this, &rows, &fill](QTreeWidgetItem* item, int index, bool created) {
        // A row shows what the last poll brought for its monitor: only monitors that
        // changed are written.
        const auto at = static_cast<size_t>(index);
        // A row is skipped only when the item already existed, a kept row exists at the same
        // index, and that row compares equal. If KeepShownRows has not stored the last rows, every
        // row is rewritten.
        if (!created && at < m_ShownRows.size() && m_ShownRows[at] == rows[at]) {
            return;
        }
        fill(item, index, created);
    });
}

std::function<void(QTreeWidgetItem*, int, bool)>
SCA_MonitorsView::MonitorRowFill(const std::vector<SCA_KorvantaMonitorRow>& rows) {
    // The closure holds the rows by reference, so it must be used before the caller's vector goes
    // away.
    return [&rows](QTreeWidgetItem* item, int index, bool created) {
        const SCA_KorvantaMonitorRow& row = rows[static_cast<size_t>(index)];
        // The icon is reloaded only on creation or when the state differs from the one stored in
        // the Host column. Unset data reads as 0, which is why creation forces the first write.
        if (created || item->data(kHostColumn, kIdRole).toUInt() != row.State) {
            item->setIcon(kStateColumn, StateIcon(row.State));
            item->setData(kHostColumn, kIdRole, row.State);
        }
        item->setText(kDescriptionColumn, QString::fromUtf8(row.Description));
        item->setText(kHostColumn,
                      row.Host[0] != '\0' ? QString::fromUtf8(row.Host) : QStringLiteral("Local"));
        item->setText(kCountersColumn, QString::number(row.Counters));
        item->setText(kErrorsColumn, QString::number(row.Errors));
        item->setText(kWarningsColumn, QString::number(row.Warnings));
        item->setText(kStatusColumn, MonitorStateText(row.State, row.RunState));
        // IsSelectedMonitorPaused reads this value back through kRunStateColumn.
        item->setData(kDescriptionColumn, kIdRole, row.RunState);
        const QString tip = MonitorStateTip(row);
        // The state icon and the Status cell share one tool tip.
        item->setToolTip(kStateColumn, tip);
        item->setToolTip(kStatusColumn, tip);
    };
}

uint32_t SCA_MonitorsView::MonitorIdOf(const QTreeWidgetItem* item) {
    if (item == nullptr) {
        return 0;
    }
    bool ok = false;
    // A null item, or data that does not convert to an unsigned integer, gives 0.
    const uint32_t id = item->data(0, kIdRole).toUInt(&ok);
    return ok ? id : 0;
}

QTreeWidgetItem* SCA_MonitorsView::SelectedMonitor() const {
    QTreeWidgetItem* current = currentItem();
    // A row must be both current and selected. A current item already taken out of the tree, whose
    // treeWidget() is null, also gives null.
    return current != nullptr && current->treeWidget() != nullptr && current->isSelected()
               ? current
               : nullptr;
}

bool SCA_MonitorsView::IsSelectedMonitorPaused() const {
    const QTreeWidgetItem* row = SelectedMonitor();
    return row != nullptr && row->data(kRunStateColumn, kIdRole).toUInt() == SCA_PROCESS_PAUSED;
}

std::vector<uint32_t> SCA_MonitorsView::SelectedMonitorIds() const {
    std::vector<uint32_t> ids;
    // QTreeWidgetItemIterator takes a non-const tree, hence the const_cast. The selected rows come
    // in tree order, not in the order they were selected.
    for (QTreeWidgetItemIterator it(const_cast<SCA_MonitorsView*>(this),
                                    QTreeWidgetItemIterator::Selected);
         *it; ++it) {
        ids.push_back(MonitorIdOf(*it));
    }
    return ids;
}

std::vector<uint32_t> SCA_MonitorsView::AllMonitorIds() const {
    std::vector<uint32_t> ids;
    for (QTreeWidgetItemIterator it(const_cast<SCA_MonitorsView*>(this)); *it; ++it) {
        ids.push_back(MonitorIdOf(*it));
    }
    return ids;
}

int SCA_MonitorsView::ClearMonitorSelection() {
    clearSelection();
    clearFocus();
    // The result is 1 on every call.
    return 1;
}

uint32_t SCA_MonitorsView::SelectedMonitorId() const {
    const QTreeWidgetItem* row = currentItem();
    // Unlike SelectedMonitor, this reads the id through SCA_TreeRows::IdOf. A missing or
    // unselected current row gives SCA_ALL_ONES rather than 0.
    return row != nullptr && row->isSelected() ? SCA_TreeRows::IdOf(row).toUInt() : SCA_ALL_ONES;
}

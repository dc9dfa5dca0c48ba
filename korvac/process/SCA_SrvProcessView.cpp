// SPDX-License-Identifier: MIT
#include "korvac/process/SCA_SrvProcessView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "korvac/kit/SCA_ListLook.h"
#include "korvac/process/SCA_ProcessRowItem.h"
#include "libmor/SCA_Clock.h"
#include "libvop/SCA_EmptyHint.h"

namespace {

// Column 0's Qt::UserRole data holds the process id of the row.
constexpr int kIdRole = Qt::UserRole;

} // namespace

SCA_SrvProcessView::SCA_SrvProcessView(QWidget* parent) : QTreeWidget(parent) {
    SCA_ListLook::Apply(this);
    setColumnCount(SCA_PROC_COLUMNS);
    setHeaderLabels({QString(), QStringLiteral("Process"), QStringLiteral("Instances"),
                     QStringLiteral("CPU"), QStringLiteral("Memory"), QStringLiteral("Threads"),
                     QStringLiteral("Handles"), QStringLiteral("Errors"),
                     QStringLiteral("Warnings")});
    // One width for each of the nine header labels, in the same order.
    constexpr int kWidths[] = {24, 222, 68, 82, 82, 82, 82, 82, 82};
    for (int column = 0; column < static_cast<int>(std::size(kWidths)); ++column) {
        setColumnWidth(column, kWidths[column]);
    }
    // A share of all processors, not of one: beside a tool that counts each processor as 100 a
    // busy thread would otherwise look like a fault.
    headerItem()->setToolTip(SCA_PROC_COL_CPU,
                             QStringLiteral("Processor use in percent of the whole computer (all "
                                            "its processors together): one busy thread on 8 "
                                            "processors shows 12.5"));
    header()->setSectionsClickable(true);
    // The indicator stays hidden until the window's first accepted header click shows it.
    header()->setSortIndicatorShown(false);
}

uint32_t SCA_SrvProcessView::ProcessIdOf(const QTreeWidgetItem* item) {
    // 0 for a null item, and also for an item without id data, because an empty QVariant converts
    // to 0.
    return item != nullptr ? item->data(SCA_PROC_COL_ICON, kIdRole).toUInt() : 0;
}

QTreeWidgetItem* SCA_SrvProcessView::MakeRow() {
    return new SCA_ProcessRowItem();
}

bool SCA_SrvProcessView::FillRow(QTreeWidgetItem* item, const SCA_ProcessStatusRecord& record,
                                 bool created) {
    // An item that MakeRow did not make is left untouched and is not recorded in m_Shown.
    auto* row = dynamic_cast<SCA_ProcessRowItem*>(item);
    if (row == nullptr) {
        return false;
    }
    if (created) {
        // The id is written only once; a row that is reused keeps it.
        item->setData(SCA_PROC_COL_ICON, kIdRole, record.ProcessId);
    }
    m_Shown[record.ProcessId] = row;
    return row->Show(record);
}

void SCA_SrvProcessView::ForgetGone(const SCA_ProcessStatusRecords& records) {
    std::erase_if(m_Shown,
                  [&records](const auto& shown) { return records.Find(shown.first) == nullptr; });
}

void SCA_SrvProcessView::UpdateRows(const SCA_ProcessStatusRecords& records) {
    // A viewport edge that has no row under it falls back to the first or the last row. In an
    // empty view last is -1 and no row is collected.
    const int first = VisibleRow(viewport()->rect().topLeft(), 0);
    const int last = VisibleRow(viewport()->rect().bottomLeft(), topLevelItemCount() - 1);
    std::vector<const QTreeWidgetItem*> onScreen;
    for (int index = first; index <= last; ++index) {
        onScreen.push_back(topLevelItem(index));
    }
    bool paint = false;
    {
        // A row whose report status moved sets its icon through the model, which would look up
        // the row's place each time: the rows on screen are all the view paints.
        const QSignalBlocker quiet(model());
        // For example, with rows 10 to 30 on screen, a change in row 50 emits nothing, while a
        // change in row 12 emits one dataChanged for rows 10 to 30 and every column.
        for (size_t index = 0; index < records.Count(); ++index) {
            const SCA_ProcessStatusRecord& record = records.At(index);
            const auto found = m_Shown.find(record.ProcessId);
            if (found != m_Shown.end() && found->second->Show(record)) {
                paint = paint || std::find(onScreen.begin(), onScreen.end(), found->second) !=
                                     onScreen.end();
            }
        }
    }
    if (paint) {
        emit model()->dataChanged(model()->index(first, 0),
                                  model()->index(last, SCA_PROC_COLUMNS - 1));
    }
}

int SCA_SrvProcessView::VisibleRow(const QPoint& point, int outside) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : outside;
}

bool SCA_SrvProcessView::RowsHeld() const {
    if (m_LeftDown) {
        return true;
    }
    // For example, with a 400 ms interval and a press at 1000 ms, the rows stay held until 1399
    // ms, even after the button is released.
    return m_PressedAtMs.has_value() &&
           SCA_GetClock().MonotonicMs() - *m_PressedAtMs <
               static_cast<uint64_t>(QApplication::doubleClickInterval());
}

void SCA_SrvProcessView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The process is captured at the press, from the row under the cursor (0 when there is
        // none), before the rows can move.
        m_PressedId = ProcessIdOf(itemAt(event->position().toPoint()));
        m_PressedAtMs = SCA_GetClock().MonotonicMs();
        m_LeftDown = true;
    }
    QTreeWidget::mousePressEvent(event);
}

void SCA_SrvProcessView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: the process is still the first press's.
    if (event->button() == Qt::LeftButton) {
        // m_PressedId is not touched here, but the hold restarts from the second press.
        m_PressedAtMs = SCA_GetClock().MonotonicMs();
        m_LeftDown = true;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void SCA_SrvProcessView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_LeftDown = false;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void SCA_SrvProcessView::focusOutEvent(QFocusEvent* event) {
    // Only the button hold is cleared; the timed hold after the press still runs out by itself.
    m_LeftDown = false;
    QTreeWidget::focusOutEvent(event);
}

void SCA_SrvProcessView::contextMenuEvent(QContextMenuEvent* event) {
    emit MenuAsked(event);
    // Accepted, so the event does not also reach the parent widgets.
    event->accept();
}

void SCA_SrvProcessView::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    // The hint is drawn after the tree's own painting, on top of it.
    SCA_PaintEmptyHint(this, QStringLiteral("No processes: the monitor is not running."));
}

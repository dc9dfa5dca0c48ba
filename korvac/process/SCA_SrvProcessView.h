// SPDX-License-Identifier: MIT
#pragma once

#include <QContextMenuEvent>
#include <QTreeWidget>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "korvac/process/SCA_ProcessStatusRecords.h"

class SCA_ProcessRowItem;

// The processes of a process monitor window, one row per process name: its report-status icon,
// name, instances, CPU, memory, threads, handles, errors and warnings. The row's column 0 holds
// the process id, its column 1 the report status shown (both as Qt::UserRole data). Its
// context menu is the window's.
class SCA_SrvProcessView : public QTreeWidget {
    Q_OBJECT
public:
    explicit SCA_SrvProcessView(QWidget* parent);

    // A row of this view, as the rows that keep it in step with the polls make them.
    static QTreeWidgetItem* MakeRow();
    // Writes a row (one MakeRow made) from its record; a new row gets its id and every column,
    // an existing one only the cells whose value changed since the record it last showed.
    // Whether the row's record changed.
    bool FillRow(QTreeWidgetItem* item, const SCA_ProcessStatusRecord& record, bool created);
    // Writes the rows standing in the view from the records of their processes, where they
    // stand; a row whose process is not in records stays as it is, and a record without a
    // row gets none.
    void UpdateRows(const SCA_ProcessStatusRecords& records);
    // Forgets what the rows of processes no longer in records showed.
    void ForgetGone(const SCA_ProcessStatusRecords& records);
    // The process id of a row.
    static uint32_t ProcessIdOf(const QTreeWidgetItem* item);

    // Whether the rows are to stay where they stand: while the left button is down on them,
    // and for a double click's interval after it was pressed, so that a double click lands on
    // the row its first press was aimed at. Values change in place meanwhile.
    bool RowsHeld() const;
    // The process of the row the left button last pressed (0: none), as it was at the press.
    uint32_t PressedProcessId() const { return m_PressedId; }

signals:
    // The context menu is asked for: the window that holds the list runs it.
    void MenuAsked(QContextMenuEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A release that never comes here (a window the double click opened took it) must not
    // hold the rows for ever.
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The row at a point of the viewport, or outside when none is there.
    int VisibleRow(const QPoint& point, int outside) const;

    // The rows by process id, each holding the record it shows. Every row in the view is here
    // (a row is filled before it shows, and the rows of processes that went are forgotten
    // before the view drops them).
    std::unordered_map<uint32_t, SCA_ProcessRowItem*> m_Shown;
    // The last left press: its row's process, when it came (monotonic ms) and whether the
    // button is still down.
    uint32_t m_PressedId = 0;
    std::optional<uint64_t> m_PressedAtMs;
    bool m_LeftDown = false;
};

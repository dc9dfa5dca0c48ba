// SPDX-License-Identifier: MIT
#include "korvac/kit/SCA_InputGate.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

void SCA_InputGate::Open() {
    // The count rises on every call, but the filter is installed only when it goes from 0 to 1.
    // Nested waits therefore share one filter: Open, Open, Close leaves m_Opened at 1 and the
    // filter still in place.
    if (m_Opened++ == 0 && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

void SCA_InputGate::Close() {
    // A Close with no matching Open returns without driving the count below zero. Only the call
    // that brings it back to 0 removes the filter and hands back what was held.
    if (m_Opened == 0 || --m_Opened > 0) {
        return;
    }
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // Posted, so that what the wait queued (its results) comes first.
    for (Held& held : m_Held) {
        // QPointer turns null once its receiver is deleted, so input for a widget destroyed during
        // the wait is dropped; clear() below then frees that event.
        if (held.Receiver != nullptr) {
            // release() passes the clone's ownership to Qt's queue. Events of one priority are
            // delivered in the order they were posted, so held input keeps its original order.
            QCoreApplication::postEvent(held.Receiver, held.Event.release());
        }
    }
    m_Held.clear();
    // The closes are queued after the reposted input. A window the user closed during the wait
    // therefore closes only after the commands that were held before it.
    for (const QPointer<QWidget>& window : m_Closed) {
        if (window != nullptr) {
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
    }
    m_Closed.clear();
}

namespace {

// The property of a window whose input the gate lets through.
constexpr const char* kLetThrough = "korvantaInputLetThrough";

} // namespace

void SCA_InputGate::LetThrough(QWidget* window) {
    // This is a dynamic property on the top-level window. PassesThrough reads it through each
    // receiver's window(), so it covers every child widget too.
    window->setProperty(kLetThrough, true);
}

bool SCA_InputGate::PassesThrough(const QObject* receiver, const QEvent* event) {
    // Non-widget receivers are never let through; a QWindow arrives here only when InputTarget
    // found no widget window behind it.
    if (receiver == nullptr || !receiver->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<const QWidget*>(receiver);
    if (widget->window()->property(kLetThrough).toBool()) {
        return true;
    }
    // A click on a disabled button passes and is discarded by that button. A Close to a disabled
    // window still returns false here and is held.
    return event->type() != QEvent::Close && !widget->isEnabled();
}

QObject* SCA_InputGate::InputTarget(QObject* receiver, const QEvent* event) {
    auto* window = qobject_cast<QWindow*>(receiver);
    if (window == nullptr) {
        return receiver;
    }
    QWidget* top = nullptr;
    // Finds the top-level widget that owns this native window by a linear scan of all top-level
    // widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            top = widget;
            break;
        }
    }
    if (top == nullptr) {
        return receiver;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // The mouse position is relative to the window, so childAt finds the deepest child under
        // the cursor. With no child there, the top-level widget itself decides.
        QWidget* under = top->childAt(static_cast<const QMouseEvent*>(event)->position().toPoint());
        return under != nullptr ? under : top;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        QWidget* focus = QApplication::focusWidget();
        // Keys go to the focus widget only if it lies in this window; otherwise the top-level
        // widget decides.
        return focus != nullptr && focus->window() == top ? focus : top;
    }
    default:
        // For any other event the QWindow stays the target, and Acts then returns false for it,
        // including Close.
        return receiver;
    }
}

bool SCA_InputGate::IsPassive(const QObject* receiver) {
    if (receiver == nullptr) {
        return false;
    }
    // A text box's clicks and keys go to its viewport.
    const QObject* owner = receiver->parent();
    return qobject_cast<const QLineEdit*>(receiver) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(receiver) != nullptr ||
           qobject_cast<const QTextEdit*>(receiver) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(receiver) != nullptr ||
           qobject_cast<const QTextEdit*>(owner) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(owner) != nullptr ||
           qobject_cast<const QScrollBar*>(receiver) != nullptr ||
           qobject_cast<const QSplitterHandle*>(receiver) != nullptr ||
           qobject_cast<const QSizeGrip*>(receiver) != nullptr;
}

bool SCA_InputGate::Acts(QObject* receiver, const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // A press on a QScrollBar or a text box passes; a press on a button or list is held.
        return !IsPassive(receiver);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // These keys press a dialog's default button or close it, from any text box.
        const int key = static_cast<const QKeyEvent*>(event)->key();
        const bool activates =
            key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        // Typing "a" in a QLineEdit passes, but Return in the same box is held, since it could
        // press a dialog's default button.
        return activates || !IsPassive(receiver);
    }
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    case QEvent::Close:
        // Only a top-level widget's Close is held. A Close to a child widget, or to a QWindow,
        // passes.
        return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow();
    default:
        // Paint, move, resize, wheel and hover events fall here, so scrolling and repainting
        // continue while the gate is open.
        return false;
    }
}

bool SCA_InputGate::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets Qt deliver the event normally.
    if (m_Opened == 0) {
        return false;
    }
    // The decision is made on the widget the input is meant for, while the event is held against
    // watched. On release it is reposted to watched, which routes it again.
    QObject* target = InputTarget(watched, event);
    if (!Acts(target, event) || PassesThrough(target, event)) {
        return false;
    }
    if (event->type() == QEvent::Close) {
        // Refused now (a close event that is not ignored would go on), closed once it is safe.
        event->ignore();
        // The static_cast holds because InputTarget returns a Close's receiver unchanged and Acts
        // has already checked that it is a widget window. A window closed twice is listed twice.
        m_Closed.emplace_back(static_cast<QWidget*>(watched));
        return true;
    }
    // Qt still owns and destroys the original after the filter returns true, so a copy is what
    // gets reposted.
    m_Held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

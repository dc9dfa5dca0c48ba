// SPDX-License-Identifier: MIT
#include "korvac/main/SCA_MainMenus.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "korvac/kit/SCA_LiveWindow.h"
#include "korvac/main/SCA_AddMonitorCommands.h"
#include "korvac/main/SCA_MainConnection.h"
#include "korvac/main/SCA_MainHelp.h"
#include "korvac/main/SCA_MainLayout.h"
#include "korvac/main/SCA_MainMonitorCommands.h"
#include "korvac/main/SCA_ProductUpdateCheck.h"
#include "korvac/main/SCA_SrvGui.h"
#include "libvop/SCA_IconEngine.h"
#include "model/SCA_TezConfigUser.h"

namespace {

// A menu whose every entry is disabled is disabled itself, with the entries' reason.
void DisableWhenEmpty(QAction* opener, QMenu* menu) {
    // Separators are skipped, and the first entry that is both real and enabled ends the check
    // with the menu left as it is. A menu with no actions at all falls through and is disabled.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled()) {
            return;
        }
    }
    // The reason is appended to the opener's own tip. For example, "Add Monitor" becomes "Add
    // Monitor - " followed by the not-available text. The check runs once, so entries enabled
    // later do not enable the opener again.
    opener->setEnabled(false);
    opener->setToolTip(opener->toolTip() + QStringLiteral(" - ") +
                       QLatin1String(SCA_LiveWindow::kNotAvailableText));
}

// QAction::triggered carries a bool that the no-argument slot drops. Passing the target as the
// receiver ties the connection's lifetime to it, so Target must derive from QObject.
template <typename Target>
void Wire(QAction* action, Target* target, void (Target::*slot)()) {
    QObject::connect(action, &QAction::triggered, target, slot);
}

// Callers pass a null icon for entries shown without one, as the import and release-notes entries
// do.
QAction* Entry(QMenu* menu, const char* text, const char* icon) {
    return SCA_MainCommandContext::AddMenuAction(menu, text, icon);
}

} // namespace

// The menus appear on the bar in the order they are added here: File, Monitor, Tools, Help.
void SCA_MainMenus::BuildMenuBar() {
    SCA_SrvGui* window = m_Targets.Window;
    SCA_MainMonitorCommands* monitors = m_Targets.Monitors;
    SCA_MainHelp* help = m_Targets.Help;
    QMenuBar* bar = window->menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    Wire(Entry(file, "Export Configuration ...", "save_16px.png"), window,
         &SCA_SrvGui::ExportConfiguration);
    Wire(Entry(file, "Import Configuration ...", nullptr), window,
         &SCA_SrvGui::ImportConfiguration);
    file->addSeparator();
    Wire(Entry(file, "Exit Korvanta", "close_16px.png"), window, &SCA_SrvGui::Exit);

    QMenu* monitor = bar->addMenu(QStringLiteral("Monitor"));
    QMenu* add = monitor->addMenu(SCA_IconEngine::Load(QStringLiteral(":/images/add_16px.png")),
                                  QStringLiteral("Add Monitor"));
    // The submenu must be filled before DisableWhenEmpty runs, because that function looks only at
    // the actions present at the time of the call.
    m_Targets.Add->BuildMenu(add);
    DisableWhenEmpty(add->menuAction(), add);
    monitor->addSeparator();
    Wire(Entry(monitor, "Start Monitor", "play_16px.png"), monitors,
         &SCA_MainMonitorCommands::StartMonitor);
    Wire(Entry(monitor, "Pause Monitor", "pause_16px.png"), monitors,
         &SCA_MainMonitorCommands::PauseMonitor);
    Wire(Entry(monitor, "Reset Monitor", "clear_16px.png"), monitors,
         &SCA_MainMonitorCommands::ResetMonitor);
    Wire(Entry(monitor, "Stop Monitor", "stop_16px.png"), monitors,
         &SCA_MainMonitorCommands::StopMonitor);
    monitor->addSeparator();
    Wire(Entry(monitor, "Save Report ...", "save_16px.png"), monitors,
         &SCA_MainMonitorCommands::SaveReport);
    Wire(Entry(monitor, "View Reports ...", "reports_16px.png"), monitors,
         &SCA_MainMonitorCommands::ViewReports);
    monitor->addSeparator();
    Wire(Entry(monitor, "Edit Monitor ...", "options_16px.png"), monitors,
         &SCA_MainMonitorCommands::EditMonitor);
    Wire(Entry(monitor, "View Errors ...", "action_16px.png"), monitors,
         &SCA_MainMonitorCommands::ViewErrors);
    monitor->addSeparator();
    Wire(Entry(monitor, "Move Monitor Up ...", "move_up_16px.png"), monitors,
         &SCA_MainMonitorCommands::MoveMonitorUp);
    Wire(Entry(monitor, "Move Monitor Down ...", "move_down_16px.png"), monitors,
         &SCA_MainMonitorCommands::MoveMonitorDown);
    monitor->addSeparator();
    Wire(Entry(monitor, "Delete Monitor", "close_16px.png"), monitors,
         &SCA_MainMonitorCommands::DeleteMonitor);

    QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
    Wire(Entry(tools, "Switch Layout", "layouts_16px.png"), m_Targets.Layout,
         &SCA_MainLayout::SwitchLayout);
    tools->addSeparator();
    Wire(Entry(tools, "View Message Console ...", "error_log_16px.png"), window,
         &SCA_SrvGui::ViewMessageConsole);
    tools->addSeparator();
    Wire(Entry(tools, "Advanced Options ...", "options_16px.png"), window,
         &SCA_SrvGui::AdvancedOptions);

    QMenu* helpMenu = bar->addMenu(QStringLiteral("Help"));
    // Help entries are connected through the help object's ConnectEntry rather than Wire. The
    // About text comes from the same constant that SCA_MainHelp declares.
    help->ConnectEntry(Entry(helpMenu, SCA_MainHelp::kAboutServerText, "korva_16px.png"),
                       &SCA_MainHelp::AboutKorvantaServer);
    helpMenu->addSeparator();
    help->ConnectEntry(Entry(helpMenu, "View Product Web Page ...", "web_16px.png"),
                       &SCA_MainHelp::ProductWebPage);
    help->ConnectEntry(Entry(helpMenu, "View Release Notes ...", nullptr),
                       &SCA_MainHelp::ReleaseNotes);
    help->ConnectEntry(Entry(helpMenu, "View Online Help ...", nullptr), &SCA_MainHelp::OnlineHelp);
    helpMenu->addSeparator();
    Wire(Entry(helpMenu, "Check For Updates ...", "ok_16px.png"), m_Targets.Update,
         &SCA_ProductUpdateCheck::CheckForUpdates);

    // QMenu hides tool tips by default. Turning them on for the Add submenu's parent is what lets
    // the disabled "Add Monitor" entry show its appended reason.
    for (QMenu* menu : {file, monitor, add, tools, helpMenu}) {
        menu->setToolTipsVisible(true);
    }
    // This runs after every menu has been added to the bar.
    m_Targets.Update->AddButton(bar);
}

QToolBar* SCA_MainMenus::BuildToolBar() {
    SCA_SrvGui* window = m_Targets.Window;
    SCA_MainMonitorCommands* monitors = m_Targets.Monitors;
    // The window parents the tool bar, so the tool bar is deleted with the window.
    auto* toolBar = new QToolBar(QStringLiteral("ToolBar"), window);
    // QMainWindow::saveState and restoreState identify a tool bar by its object name.
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    window->addToolBar(toolBar);

    // Each button is a plain text action with its own tool tip. The wiring of each one is left to
    // the caller.
    auto button = [toolBar](const char* text, const char* tip) {
        QAction* action = toolBar->addAction(QString::fromLatin1(text));
        action->setToolTip(QString::fromLatin1(tip));
        return action;
    };
    QAction* connectButton = button("Connect", "Connect to Korvanta Server");
    // The Connect button has no menu entry; the tool bar is its only trigger.
    Wire(connectButton, m_Targets.Connection, &SCA_MainConnection::ConnectToServer);
    // A click while a login waits for its answer (a service may hold it for half a minute)
    // would open the dialog once the login got in, over the connected window: the button takes
    // none meanwhile.
    const auto enable = [connectButton](bool enabled) {
        return [connectButton, enabled] { connectButton->setEnabled(enabled); };
    };
    SCA_MainConnection* connection = m_Targets.Connection;
    // LoggingIn disables the button. LoggedIn and Reset both enable it again, so a login that
    // fails or is dropped does not leave Connect dead.
    QObject::connect(connection, &SCA_MainConnection::LoggingIn, connectButton, enable(false));
    QObject::connect(connection, &SCA_MainConnection::LoggedIn, connectButton, enable(true));
    QObject::connect(connection, &SCA_MainConnection::Reset, connectButton, enable(true));
    toolBar->addSeparator();
    QAction* add = button("Add", "Add Monitor");
    // The tool bar needs its own QMenu instance, which BuildMenu fills a second time. The window
    // parents this menu because the action does not own it.
    auto* addMenu = new QMenu(window);
    m_Targets.Add->BuildMenu(addMenu);
    add->setMenu(addMenu);
    DisableWhenEmpty(add, addMenu);
    // widgetForAction gives the QToolButton the tool bar made for the action. InstantPopup makes a
    // click open the menu, since the Add action itself is wired to nothing.
    if (auto* addButton = qobject_cast<QToolButton*>(toolBar->widgetForAction(add))) {
        addButton->setPopupMode(QToolButton::InstantPopup);
    }
    Wire(button("Delete", "Delete Monitor"), monitors, &SCA_MainMonitorCommands::DeleteMonitor);
    toolBar->addSeparator();
    Wire(button("Start", "Start Monitor"), monitors, &SCA_MainMonitorCommands::StartMonitor);
    Wire(button("Pause", "Pause Monitor"), monitors, &SCA_MainMonitorCommands::PauseMonitor);
    Wire(button("Reset", "Reset Monitor"), monitors, &SCA_MainMonitorCommands::ResetMonitor);
    toolBar->addSeparator();
    Wire(button("Errors", "View Monitoring Errors"), monitors,
         &SCA_MainMonitorCommands::ViewErrors);
    toolBar->addSeparator();
    Wire(button("Save", "Save Report"), monitors, &SCA_MainMonitorCommands::SaveReport);
    Wire(button("Reports", "View Reports"), monitors, &SCA_MainMonitorCommands::ViewReports);
    Wire(button("Options", "Advanced Options"), window, &SCA_SrvGui::AdvancedOptions);
    Wire(button("Layouts", "Switch Layout"), m_Targets.Layout, &SCA_MainLayout::SwitchLayout);
    m_Targets.Help->ConnectEntry(button("Help", "Online Help"), &SCA_MainHelp::OnlineHelp);

    // The tool bar is built and wired even when hidden; only a nonzero option value shows it.
    toolBar->setVisible(window->GetUserConfig()->GetAdvancedOption(SCA_OPTION_SHOW_MAIN_TOOLBAR) !=
                        0);
    return toolBar;
}

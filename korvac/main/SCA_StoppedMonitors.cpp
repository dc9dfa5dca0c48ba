// SPDX-License-Identifier: MIT
#include "korvac/main/SCA_StoppedMonitors.h"

#include "korvac/kit/SCA_ClientSession.h"
#include "libtez/SCA_KorvantaInterface.h"
#include "libtez/SCA_KorvantaMonitorRow.h"
#include "libtez/SCA_KorvantaServerStatus.h"
#include "model/SCA_TezProcessStatus.h"

// The list is cleared first, so after a failed read Restart starts nothing; a read that finds no
// running or paused monitor still returns 1, with Count 0.
int SCA_StoppedMonitors::Remember(SCA_ClientSession* session) {
    SCA_KorvantaServerStatus status;
    std::vector<SCA_KorvantaMonitorRow> rows;
    int rowsRead = 0;
    m_Monitors.clear();
    // Rows that could not all be read would leave out monitors that ran: as good as none.
    if (!session->Command([&](SCA_KorvantaInterface& client) {
            return client.GetStatusEx(&status, &rows, &rowsRead);
        }) ||
        !rowsRead) {
        return 0;
    }
    for (const SCA_KorvantaMonitorRow& row : rows) {
        // Monitors in any other run state are not kept, so Restart leaves them as they are.
        if (row.RunState == SCA_PROCESS_RUNNING || row.RunState == SCA_PROCESS_PAUSED) {
            m_Monitors.push_back({row.MonitorId, row.RunState == SCA_PROCESS_PAUSED,
                                  QString::fromUtf8(row.Description)});
        }
    }
    return 1;
}

// Every monitor is tried, even after one fails; an empty list means all of them ran again.
QStringList SCA_StoppedMonitors::Restart(SCA_ClientSession* session) const {
    QStringList failed;
    for (const Monitor& monitor : m_Monitors) {
        if (!RunAgain(session, monitor)) {
            failed.append(monitor.Description);
        }
    }
    return failed;
}

// The pause is asked only for a monitor that was paused and only after its start succeeded; a
// failed start skips the pause and counts as a failure.
bool SCA_StoppedMonitors::RunAgain(SCA_ClientSession* session, const Monitor& monitor) {
    const uint32_t id = monitor.Id;
    return session->Command([id](SCA_KorvantaInterface& client) {
        return client.StartMonitor(id);
    }) && (!monitor.Paused || session->Command([id](SCA_KorvantaInterface& client) {
               return client.PauseMonitor(id);
           }));
}

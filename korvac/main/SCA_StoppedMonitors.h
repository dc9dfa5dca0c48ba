// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class SCA_ClientSession;

// The monitors that ran on a service before a command stopped them all, so that they can run
// again when the command could not do what it stopped them for: a running one is started, a
// paused one started and paused.
class SCA_StoppedMonitors {
public:
    // Reads which monitors run now; 0 when the service's status could not be had.
    int Remember(SCA_ClientSession* session);
    // Starts again every monitor remembered; the descriptions of those that would not start.
    QStringList Restart(SCA_ClientSession* session) const;
    size_t Count() const { return m_Monitors.size(); }

private:
    struct Monitor {
        uint32_t Id;
        bool Paused;
        QString Description;
    };
    // Starts one monitor as it was; whether it is so again.
    static bool RunAgain(SCA_ClientSession* session, const Monitor& monitor);

    std::vector<Monitor> m_Monitors;
};

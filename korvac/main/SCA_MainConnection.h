// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "korvac/main/SCA_MainCommandContext.h"
#include "libmor/SCA_Clock.h"

class QTimer;
class SCA_MainStatusPoll;
class SCA_SrvGui;

// The main window's connection to a service: connect and log in, what is fetched after login
// (the service's server information and configurations), the three ways a connection starts
// (the saved login at start and on reconnection, the Connect dialog, a known server picked
// from the side bar), and the end of a connection. The window shows what it says.
class SCA_MainConnection : public QObject {
    Q_OBJECT
public:
    // The status line while disconnected, until a connection is lost.
    static constexpr const char* kPressConnectText =
        "Press the 'Connect' button to connect to Korvanta Server";

    // The status of each new connection is shown by poll; the boxes' parent is window.
    SCA_MainConnection(const SCA_MainCommandContext& context, SCA_SrvGui* window,
                       SCA_MainStatusPoll* poll);

    // Connection and login; 1 when connected and logged in, else the window is disconnected.
    int Connect(const char* host, uint16_t port, const char* user, const char* password,
                int reportErrors, uint32_t timeoutMs, int addToHistory);
    int Disconnect();
    // Whether the start and the reconnection may log in silently with the saved values.
    int HasSavedLogin(const char* host, const char* password);
    // A fresh copy of the service's configurations. A failure is reported; one whose
    // connection was lost (which the session tells) only with reportLost.
    int LoadServerConfig(int reportLost = 1);
    int ConnectToHost(const char* host);
    // A connection attempt with the saved login, made once the event loop turns.
    void ConnectSoon();
    // One tick of the window's timer: every sixth tries the saved login again while the window
    // is disconnected and reconnects; after replies over the limit, once the pause is over.
    void Tick(uint32_t tickCount);
    // A tick that an open window held back: a try after a reply over the limit that is due,
    // or the tries after a lost connection, wait for the window to close, and the status line
    // says so instead of a time gone by or of tries that do not come.
    void HoldTry();
    // The pause before the next try after refusals replies over the limit in a row: doubling
    // from the first, up to the longest.
    static constexpr uint32_t kFirstRefusedPauseMs = 6000;
    static constexpr uint32_t kLongestRefusedPauseMs = 96000;
    static uint32_t RefusedPauseMs(uint32_t refusals);

    uint32_t ServerProductType() const { return m_ServerProductType; }
    const char* ServerProductName() const { return m_ServerProductName; }
    const char* ServerVersion() const { return m_ServerVersion; }
    // The service host's own name, as its server information gave it.
    const char* ServerHostName() const { return m_ServerHostName; }
    // The host as the user named it; empty while disconnected.
    const char* ConnectedHost() const { return m_ConnectedHost; }
    uint32_t AutoConnect() const { return m_AutoConnect; }
    // What the status line says while disconnected.
    const QString& DisconnectedText() const { return m_DisconnectedText; }

public slots:
    void DefaultConnect();
    void ConnectToServer();
    // The session's signals: a lost connection's line stays in the status bar while the
    // window reconnects (after a reply over the limit, a short one with the time of the next
    // try); any end of the session resets the window.
    void ConnectionLost(const QString& text, uint32_t refusals);
    void SessionClosed();

signals:
    // The connection to host is open and the service has the login of user: the window says
    // that the login is under way (a service may hold it for many seconds).
    void LoggingIn(const QByteArray& user, const QByteArray& host);
    // Logged in as user to host: the window shows it, the poll starts over.
    void LoggedIn(const QByteArray& user, const QByteArray& host);
    // The servers connected to changed; host is the one connected to.
    void ServersChanged(const QByteArray& host);
    // The window is to be as it is without a service.
    void Reset();
    // What the status line says while disconnected changed without a change of connection.
    void DisconnectedTextChanged(const QString& text);

private:
    // Connects with the saved values or a known server's, reporting failures; stores the
    // values as the saved ones on success.
    int ConnectAndRemember(const char* host, uint16_t port, const char* user, const char* password,
                           int addToHistory);
    // Steps 2 to 7 of a disconnection: the window as it is without a service.
    void ResetDisconnected();
    // The status line while disconnected is the one that asks for the Connect button.
    void SayPressConnect();

    SCA_MainCommandContext m_Context;
    SCA_SrvGui& m_Window;
    SCA_MainStatusPoll& m_Poll;
    QTimer* m_ReconnectTimer = nullptr;
    uint32_t m_ConnectDialogOpen = 0;
    uint32_t m_AutoConnect = 1;
    uint32_t m_ServerProductType = 0;
    char m_ServerProductName[256] = "";
    char m_ServerVersion[256] = "";
    char m_ServerHostName[256] = "";
    char m_ServiceHostName[256] = "";
    char m_ServiceAccount[256] = "";
    char m_ConnectedHost[256] = "";
    uint32_t m_LocalServer = 0;
    QString m_DisconnectedText;
    // When the reconnection may try again after a reply over the limit (none: at its pace).
    std::optional<SCA_Clock::Monotonic> m_RetryAt;
    // The status line's account of that reply, without the time of the next try.
    QString m_RefusedText;
    bool m_RetryHeld = false;
    // The line of the last lost connection ("Connection to host:port lost - reconnecting"), and
    // whether an open window holds its tries.
    QString m_LostText;
    bool m_LossHeld = false;
};

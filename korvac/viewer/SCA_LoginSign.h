// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class SCA_ClientSession;

// The small window a viewer shows while its login waits for an answer. A service holds the
// logins of a peer whose logins failed for up to 30 s (docs/protocol.md), and a viewer that
// shows nothing for so long looks hung: the sign says "Logging in to <host> as <user> ...", as
// the main window's status line does. It shows a moment after the login went out, so that a
// login answered at once, as nearly every one is, flashes no window by, and goes with the
// answer. Cancel (its button, Escape, its close button) cuts the session's call short, which
// ends the viewer; its input reaches it while the viewer waits for that call.
class SCA_LoginSign : public QDialog {
    Q_OBJECT
public:
    // How long a login waits for its answer before the sign shows.
    static constexpr int kShowAfterMs = 250;

    SCA_LoginSign(SCA_ClientSession* session, const QString& host, const QString& user);

    // Whether the user cancelled the login.
    bool IsCancelled() const { return m_Cancelled; }

    // What the tests read.
    const QString& GetText() const { return m_Text; }
    QPushButton* GetCancelButton() const { return m_Cancel; }

public slots:
    void reject() override;

private:
    void ShowSign();

    SCA_ClientSession& m_Session;
    QString m_Text;
    QPushButton* m_Cancel = nullptr;
    bool m_Cancelled = false;
};

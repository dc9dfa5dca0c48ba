// SPDX-License-Identifier: MIT
#include "korvac/viewer/SCA_ViewerProcess.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QWidget>
#include <cstdio>

#include "korvac/kit/SCA_ClientSession.h"
#include "korvac/kit/SCA_TerminationRequest.h"
#include "libvop/SCA_ModalHook.h"

namespace {

// Each line is flushed at once, so it is seen even when the process ends right after.
void Say(const QString& text) {
    std::fprintf(stderr, "korvac: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// Boxes to standard error, answered as nobody pressed anything; dialogs refused.
class HeadlessHook : public SCA_ModalHook {
public:
    // Nobody can press a button, so every box is only printed and gets the same fixed answer.
    int MessageBox(QWidget*, uint32_t, const QString& title, const QString& text) override {
        Say(title + QStringLiteral(": ") + text);
        return 1;
    }
    // Rejected makes the caller take the dialog as cancelled; the connect dialog then makes the
    // viewer end instead of waiting.
    int Exec(QDialog* dialog) override {
        Say(QStringLiteral("\"%1\" needs an answer that no one can give here")
                .arg(dialog->windowTitle()));
        return QDialog::Rejected;
    }
    // Every question is answered with 0.
    int Ask(QWidget*, uint32_t, const QString& title, const QString& text, int) override {
        Say(title + QStringLiteral(": ") + text);
        return 0;
    }
};

} // namespace

SCA_ViewerProcess::SCA_ViewerProcess()
    : m_Termination(std::make_unique<SCA_TerminationRequest>([] {
          // Sessions end first, so a call in flight no longer waits when its event loop is told to
          // exit.
          SCA_ClientSession::EndAll();
          // Every event loop ends, a wait's and a box's too, before the windows close: a box
          // that a closing window opened would otherwise hold the rest.
          QCoreApplication::exit(0);
          QApplication::closeAllWindows();
      })) {
    // The hook is installed only without a visible display; the hook it replaced is kept for the
    // destructor.
    if (IsHeadless()) {
        m_Hook = std::make_unique<HeadlessHook>();
        m_Previous = SCA_SetModalHook(m_Hook.get());
    }
}

SCA_ViewerProcess::~SCA_ViewerProcess() {
    // Only a hook this object installed is undone.
    if (m_Hook != nullptr) {
        SCA_SetModalHook(m_Previous);
    }
}

int SCA_ViewerProcess::IsTerminating() {
    // The flag is process-wide, so this is asked without a SCA_ViewerProcess object.
    return SCA_TerminationRequest::IsRequested();
}

int SCA_ViewerProcess::IsHeadless() {
    const QString platform = QGuiApplication::platformName();
    // Any other platform name counts as a display a user can see.
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ? 1 : 0;
}

void SCA_ViewerProcess::AnnounceWindow(const QWidget* window) {
    if (window != nullptr) {
        Announce(QStringLiteral("showing \"%1\"").arg(window->windowTitle()));
    }
}

void SCA_ViewerProcess::Announce(const QString& text) {
    // With a display nothing is written.
    if (IsHeadless()) {
        Say(text);
    }
}

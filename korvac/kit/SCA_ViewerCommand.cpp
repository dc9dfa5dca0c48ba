// SPDX-License-Identifier: MIT
#include "korvac/kit/SCA_ViewerCommand.h"

#include <QCoreApplication>
#include <QProcess>
#include <cerrno>

#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_Report.h"
#include "libtez/SCA_KorvantaInterface.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_Field.h"

namespace {

// A leading backslash marks a value that would otherwise begin like an option, or that itself
// began with a backslash.
constexpr char kEscape = '\\';

// Each name becomes "-name" on the command line, and Read looks it up by the same name in params.
constexpr const char* kCounterParam = "counter";
constexpr const char* kPidParam = "pid";
constexpr const char* kConfNameParam = "conf_name";
constexpr const char* kHostParam = "host";
constexpr const char* kPortParam = "port";
constexpr const char* kUserParam = "user";
constexpr const char* kPasswordParam = "password";
constexpr const char* kScreenParam = "screen";

SCA_ViewerCommand::Launcher& ProcessLauncher() {
    // A function-local static, created on first use and shared by every Start. It stays empty
    // until SetLauncher fills it.
    static SCA_ViewerCommand::Launcher launcher;
    return launcher;
}

QString Option(const char* name) {
    // For example, "host" becomes "-host".
    return QLatin1Char('-') + QLatin1String(name);
}

std::optional<uint32_t> OptionalNumber(SCA_ConfigObj* params, const char* name) {
    // nullopt when params is null or has no such number, so Arguments then leaves the option out.
    uint32_t value = 0;
    if (SCA_ViewerCommand::ReadNumber(params, name, &value)) {
        return value;
    }
    return std::nullopt;
}

std::string TextOr(SCA_ConfigObj* params, const char* name, const char* fallback) {
    std::string value;
    // A missing or empty field yields the fallback.
    return SCA_ViewerCommand::ReadText(params, name, &value) ? value : std::string(fallback);
}

} // namespace

QString SCA_ViewerCommand::EscapeValue(const std::string& value) {
    const QString text = QString::fromStdString(value);
    // "-x" becomes "\-x" and "\a" becomes "\\a", while "" stays "". A host or user starting with
    // '-' is then not read as an option, and UnescapeValue restores the original.
    if (!value.empty() && (value.front() == '-' || value.front() == kEscape)) {
        return QLatin1Char(kEscape) + text;
    }
    return text;
}

std::string SCA_ViewerCommand::UnescapeValue(const std::string& value) {
    // Only one leading backslash is removed: "\-x" gives "-x" and "\\a" gives "\a".
    return !value.empty() && value.front() == kEscape ? value.substr(1) : value;
}

QStringList SCA_ViewerCommand::Arguments(const Target& target) {
    QStringList arguments;
    // The kind's option and the object id come first. Counter, process id and screen appear only
    // when set; conf name, host, port and user always appear. The password is never an argument:
    // Environment carries it.
    arguments << Option(target.ViewerKind == Kind::Monitor ? kMonitorParam : kReportParam)
              << QString::number(target.ObjectId);
    if (target.CounterId) {
        arguments << Option(kCounterParam) << QString::number(*target.CounterId);
    }
    if (target.ProcessId) {
        arguments << Option(kPidParam) << QString::number(*target.ProcessId);
    }
    arguments << Option(kConfNameParam) << EscapeValue(target.ConfName) << Option(kHostParam)
              << EscapeValue(target.Host) << Option(kPortParam) << QString::number(target.Port)
              << Option(kUserParam) << EscapeValue(target.User);
    if (target.Screen) {
        arguments << Option(kScreenParam) << QString::number(*target.Screen);
    }
    return arguments;
}

int SCA_ViewerCommand::ReadNumber(SCA_ConfigObj* params, const char* name, uint32_t* value) {
    // 0 when params is null or GetField fails; value is filled only through GetField.
    return params != nullptr && params->GetField(name, value) ? 1 : 0;
}

int SCA_ViewerCommand::ReadText(SCA_ConfigObj* params, const char* name, std::string* value) {
    SCA_Field* field = nullptr;
    // A field with an empty value counts as absent, so TextOr falls back to its default.
    if (params == nullptr || !params->GetFieldByName(name, &field) || field == nullptr ||
        field->GetValue()[0] == '\0') {
        return 0;
    }
    *value = UnescapeValue(field->GetValue());
    return 1;
}

SCA_ViewerCommand::Target SCA_ViewerCommand::Read(SCA_ConfigObj* params, uint16_t defaultPort,
                                                  const char* passwordVariable) {
    Target target;
    // The viewer is a monitor one only when a monitor field exists; with null params or no such
    // field it is a report viewer. A missing id leaves ObjectId at Target's default.
    const bool monitor = params != nullptr && params->IsFieldExists(kMonitorParam);
    target.ViewerKind = monitor ? Kind::Monitor : Kind::Report;
    ReadNumber(params, monitor ? kMonitorParam : kReportParam, &target.ObjectId);
    target.CounterId = OptionalNumber(params, kCounterParam);
    target.ProcessId = OptionalNumber(params, kPidParam);
    target.Screen = OptionalNumber(params, kScreenParam);
    target.ConfName = TextOr(params, kConfNameParam, kDefaultConfName);
    target.Host = TextOr(params, kHostParam, SCA_KorvantaInterface::kLocalHost);
    uint16_t port = 0;
    // A missing port, or a port of 0, falls back to defaultPort.
    target.Port =
        params != nullptr && params->GetField(kPortParam, &port) && port != 0 ? port : defaultPort;
    target.User = TextOr(params, kUserParam, kDefaultUser);
    std::string password;
    // A password in params wins over passwordVariable. With neither, Password keeps Target's
    // default.
    if (ReadText(params, kPasswordParam, &password)) {
        target.Password = password;
    } else if (passwordVariable != nullptr) {
        target.Password = std::string(passwordVariable);
    }
    return target;
}

SCA_ViewerCommand::Target SCA_ViewerCommand::ForClient(Kind kind, uint32_t objectId,
                                                       const char* confName,
                                                       const SCA_KorvantaInterface* client) {
    Target target;
    target.ViewerKind = kind;
    target.ObjectId = objectId;
    // A null confName becomes "". Without a client, Host, Port and User keep Target's defaults.
    target.ConfName = confName != nullptr ? confName : "";
    if (client != nullptr) {
        target.Host = client->GetName();
        target.Port = client->GetPort();
        target.User = client->GetLoginUser();
    }
    return target;
}

QProcessEnvironment SCA_ViewerCommand::Environment(const char* password) {
    // The child inherits this process's environment, plus the password under kPasswordVariable; a
    // null password is stored as an empty value.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPasswordVariable),
                       QString::fromUtf8(password != nullptr ? password : ""));
    return environment;
}

bool SCA_ViewerCommand::StartDetached(const QString& program, const QStringList& arguments,
                                      const QProcessEnvironment& environment, uint32_t* error,
                                      qint64* pid) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // The detached child outlives this local QProcess, which is destroyed on return. pid is filled
    // only when given.
    if (process.startDetached(pid)) {
        return true;
    }
    if (error != nullptr) {
        *error = static_cast<uint32_t>(process.error());
    }
    return false;
}

void SCA_ViewerCommand::SetLauncher(Launcher launcher) {
    // An empty Launcher here makes Start use StartDetached again.
    ProcessLauncher() = std::move(launcher);
}

QString SCA_ViewerCommand::Program(const char* caller) {
    // The viewer runs the same executable as this process, with the arguments built from the
    // Target. An empty path is reported with ENOENT.
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "%s: cannot get the module file name (ERR:%u) - %s", caller,
            static_cast<uint32_t>(ENOENT), SCA_ErrorText(ENOENT).Get());
    }
    return program;
}

int SCA_ViewerCommand::Start(const Target& target, const char* password, const char* caller,
                             const Launcher& launcher) {
    const QString program = Program(caller);
    if (program.isEmpty()) {
        return 0;
    }
    // Precedence: the launcher passed in, then the one set by SetLauncher, then StartDetached. The
    // default drops the child's pid.
    Launcher launch = launcher ? launcher : ProcessLauncher();
    if (!launch) {
        launch = [](const QString& path, const QStringList& arguments,
                    const QProcessEnvironment& environment,
                    uint32_t* error) { return StartDetached(path, arguments, environment, error); };
    }
    // Starts at 0, so a launcher that fails without setting it reports ERR:0.
    uint32_t error = 0;
    if (!launch(program, Arguments(target), Environment(password), &error)) {
        SCA_GetReportFunction(__FILE__, __LINE__)(
            SCA_LEVEL_ERROR, "%s: cannot execute monitor command (ERR:%u) - %s", caller, error,
            SCA_ErrorText(error).Get());
        return 0;
    }
    return 1;
}

int SCA_ViewerCommand::StartMonitorViewer(const MonitorView& view, uint32_t screen,
                                          const char* confName, const SCA_KorvantaInterface* client,
                                          const char* caller) {
    // A null client fails without a report.
    if (client == nullptr) {
        return 0;
    }
    Target target = ForClient(Kind::Monitor, view.MonitorId, confName, client);
    target.CounterId = view.CounterId;
    target.ProcessId = view.ProcessId;
    // kNoScreen leaves Screen unset, so no screen option is passed.
    if (screen != kNoScreen) {
        target.Screen = screen;
    }
    // The client's login password reaches the viewer through its environment.
    return Start(target, client->GetLoginPassword(), caller);
}

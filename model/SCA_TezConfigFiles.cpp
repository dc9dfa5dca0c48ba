// SPDX-License-Identifier: MIT
#include "model/SCA_TezConfigFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "libmor/SCA_ErrorText.h"
#include "libmor/SCA_FileSystem.h"
#include "libmor/SCA_OwnFolder.h"
#include "libmor/SCA_Report.h"
#include "libmor/SCA_String.h"
#include "model/SCA_TezConfig.h"
#include "model/SCA_TezConfigUser.h"

namespace {

// The folder a service running as root uses when no home variable is set; SCA_GetConfigFolderFor
// picks it before any XDG or HOME folder.
constexpr const char* kServiceRootFolder = "/var/lib/korvanta";
// Earlier copies moved aside that a new one steps over before giving up.
constexpr uint32_t kMaxBadCopies = 100;

// What each program reports when its start-up loading fails.
struct LoadTexts {
    const char* LoadProduct;
    const char* InvalidProduct;
    const char* LoadUser;
    const char* ResetUser;
};

// Chosen by side in both load functions: Client gets kClientTexts, and any other side gets these.
constexpr LoadTexts kServiceTexts = {
    "Unable to load product configuration.",
    "Product configuration file is invalid.",
    "Unable to load user configuration file.",
    "Unable to reset user configuration file.",
};

constexpr LoadTexts kClientTexts = {
    "Cannot load product configuration file.",
    "Product configuration file is invalid.",
    "Cannot load user configuration file.",
    "Cannot reset user configuration file.",
};

// A null pointer counts as not absolute, so an unset environment variable falls through to the
// next choice.
bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// base without trailing slashes (a lone "/" stays), then "/leaf" when leaf is not empty.
int JoinFolder(const char* base, const char* leaf, char* folder, uint32_t size) {
    // Trailing slashes are dropped before joining, so base "/data/" with an empty leaf gives
    // "/data", and with leaf "x" gives "/data/x".
    size_t length = std::strlen(base);
    while (length > 1 && base[length - 1] == '/') {
        --length;
    }
    const int written =
        leaf[0] != '\0'
            ? std::snprintf(folder, size, "%.*s/%s", static_cast<int>(length), base, leaf)
            : std::snprintf(folder, size, "%.*s", static_cast<int>(length), base);
    // snprintf returns the length it wanted to write, so a value at or above size means the text
    // was cut and 0 is returned; an empty result also counts as failure.
    return written > 0 && static_cast<uint32_t>(written) < size ? 1 : 0;
}

const char* HomeFolder(std::string* storage) {
    // An empty HOME is treated as unset, and the password database entry of the effective user is
    // used instead.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    struct passwd entry;
    struct passwd* found = nullptr;
    // The entry's strings live in this buffer; if it is too small, getpwuid_r fails and the
    // function returns nullptr.
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return nullptr;
    }
    *storage = found->pw_dir;
    return storage->c_str();
}

// Callers that do not need the failure code pass null.
void SetCode(uint32_t* code, uint32_t value) {
    if (code != nullptr) {
        *code = value;
    }
}

int CreateProductDefaults(SCA_TezConfig* config) {
    // The type is set before the defaults are built and saved; the info report follows only a
    // successful save.
    config->SetProductType(SCA_PRODUCT_TYPE_KORVANTA);
    if (!config->InitDefConfig() || !config->SaveConfig()) {
        return 0;
    }
    SCA_GetReportFunction(__FILE__, __LINE__)(SCA_LEVEL_INFO, "Product configuration created - %s",
                                              config->GetConfigFilePath());
    return 1;
}

// A usable file is read; a missing one, or a damaged one moved aside, gives way to the
// defaults. A file the system cannot read, or one that could not be moved aside, is never
// overwritten.
int LoadOrCreateProduct(SCA_TezConfig* config) {
    const char* path = config->GetConfigFilePath();
    if (!SCA_IsFileMissing(path)) {
        if (config->LoadConfig()) {
            return 1;
        }
        // After a failed load the path is checked again: defaults are created only when no read
        // error was set and the file is now gone; otherwise 0 is returned.
        if (config->GetReadError() != 0 || !SCA_IsFileMissing(path)) {
            return 0;
        }
    }
    return CreateProductDefaults(config);
}

// The password goes to its file before the configuration that holds it is saved, so that a
// saved configuration never has a password nobody can read.
int WriteInitialPassword(SCA_TezConfigUser* userConfig) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    const char* folder = userConfig->GetConfigDir();
    std::string path = std::string(folder) + "/" + SCA_TEZ_INITIAL_PASSWORD_FILE;
    // The file holds the password followed by one newline.
    std::string content = std::string(userConfig->GetServerPassword()) + "\n";
    uint32_t error = 0;
    if (!SCA_CreateDirectory(folder, &error) ||
        !SCA_WriteFileAtomic(path.c_str(), content.data(), content.size(), &error)) {
        report(SCA_LEVEL_ERROR, "SCA_LoadUserConfig: cannot write %s (ERR:%u) - %s", path.c_str(),
               error, SCA_ErrorText(error).Get());
        return 0;
    }
    // Only the file's path and the user name are reported, never the password itself.
    report(SCA_LEVEL_WARNING, "The password of the login user \"%s\" is in %s",
           userConfig->GetServerUserName(), path.c_str());
    return 1;
}

int ResetUserConfig(SCA_TezConfigUser* userConfig, SCA_TezConfig* config, SCA_TezConfigSide side) {
    // The client side loads under the client suffix; the service passes a null suffix.
    const char* suffix = side == SCA_TezConfigSide::Client ? SCA_TEZ_CLIENT_SUFFIX : nullptr;
    if (!userConfig->Init(config, suffix) || !userConfig->InitDefConfig(config)) {
        return 0;
    }
    // Only the service side writes the password file, and it must succeed before SaveConfig runs.
    if (side == SCA_TezConfigSide::Service && !WriteInitialPassword(userConfig)) {
        return 0;
    }
    uint32_t error = 0;
    return userConfig->SaveConfig(&error);
}

} // namespace

int SCA_GetConfigFolderFor(const tagSCA_CONFIG_ENV* env, SCA_TezConfigSide side, char* folder,
                           uint32_t size) {
    // Null arguments or a zero size return 0 without touching folder; otherwise folder is emptied
    // first, so the early failures below leave an empty string.
    if (env == nullptr || folder == nullptr || size == 0) {
        return 0;
    }
    folder[0] = '\0';
    // Choices in order: the home variable for either side, then the root service folder, then the
    // XDG folder, then HOME; the home variable is used as given, trailing slashes aside.
    if (env->KorvantaHome != nullptr && env->KorvantaHome[0] != '\0') {
        return JoinFolder(env->KorvantaHome, "", folder, size);
    }
    const bool service = side == SCA_TezConfigSide::Service;
    if (service && env->IsRoot) {
        return JoinFolder(kServiceRootFolder, "", folder, size);
    }
    // The service uses the data home and the client uses the config home; a relative XDG value is
    // ignored, as the XDG base-directory rules ask.
    const char* xdg = service ? env->XdgDataHome : env->XdgConfigHome;
    if (IsAbsolute(xdg)) {
        return JoinFolder(xdg, "korvanta", folder, size);
    }
    // Without an absolute home there is no folder, and 0 is returned.
    if (!IsAbsolute(env->Home)) {
        return 0;
    }
    return JoinFolder(env->Home, service ? ".local/share/korvanta" : ".config/korvanta", folder,
                      size);
}

int SCA_GetConfigFolder(SCA_TezConfigSide side, char* folder, uint32_t size) {
    std::string home;
    tagSCA_CONFIG_ENV env = {};
    env.KorvantaHome = std::getenv(SCA_TEZ_HOME_VARIABLE);
    // A relative folder is taken from the working folder, once: the folders below it are
    // compared with it as absolute paths.
    std::string absolute;
    // A relative home variable is resolved once against the working folder and normalised, so
    // "a/../b" becomes "<cwd>/b"; a failing current_path returns 0.
    if (env.KorvantaHome != nullptr && env.KorvantaHome[0] != '\0' &&
        !IsAbsolute(env.KorvantaHome)) {
        std::error_code failed;
        absolute =
            (std::filesystem::current_path(failed) / env.KorvantaHome).lexically_normal().string();
        if (failed) {
            return 0;
        }
        // env now points into absolute, which stays alive until the call below returns.
        env.KorvantaHome = absolute.c_str();
    }
    env.XdgDataHome = std::getenv("XDG_DATA_HOME");
    env.XdgConfigHome = std::getenv("XDG_CONFIG_HOME");
    env.Home = HomeFolder(&home);
    // Root is judged by the effective uid, the same uid used for the password lookup.
    env.IsRoot = geteuid() == 0 ? 1 : 0;
    return SCA_GetConfigFolderFor(&env, side, folder, size);
}

int SCA_MakeConfigName(const char* name, char* out, uint32_t size) {
    // The name must fit with its terminator: with size 8, at most 7 characters are accepted; null
    // or empty names are refused.
    if (name == nullptr || name[0] == '\0' || out == nullptr || std::strlen(name) >= size) {
        return 0;
    }
    size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Slashes, backslashes, control bytes and DEL become '_', so the name stays one path
        // component; bytes from 0x80 up are kept. "a/b\tc" becomes "a_b_c".
        out[i] = byte == '/' || byte == '\\' || byte < 0x20 || byte == 0x7F ? '_' : name[i];
    }
    out[i] = '\0';
    return 1;
}

int SCA_ReadStoredConfig(SCA_ConfigObj* root, const char* path, const char* context,
                         uint32_t* readError) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    uint32_t error = 0;
    *readError = 0;
    // readError is cleared first and set only for an error that is not about content.
    if (root->Load(path, &error)) {
        return 1;
    }
    // Only whoever can read a file can tell whether it is sound.
    if (!SCA_IsConfigContentError(error)) {
        report(SCA_LEVEL_ERROR, "%s: cannot read %s (ERR:%u) - %s; it is left as it is", context,
               path, error, SCA_ErrorText(error).Get());
        *readError = error;
        return 0;
    }
    // A content error only warns and leaves readError at 0, so a caller can tell a damaged file
    // from one it could not read.
    report(SCA_LEVEL_WARNING, "%s: cannot read %s (ERR:%u) - %s", context, path, error,
           SCA_ErrorText(error).Get());
    return 0;
}

int SCA_MoveConfigAside(const char* path, const char* context, char* movedTo, uint32_t size) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    std::string target;
    uint32_t error = 0;
    if (!SCA_MoveAside(path, SCA_TEZ_BAD_FILE_SUFFIX, kMaxBadCopies, &target, &error)) {
        // EEXIST means every aside name up to kMaxBadCopies is taken; that gets its own message.
        if (error == EEXIST) {
            report(SCA_LEVEL_ERROR, "%s: cannot move %s aside: %u earlier copies are in the way",
                   context, path, kMaxBadCopies);
        } else {
            report(SCA_LEVEL_ERROR, "%s: cannot move %s aside (ERR:%u) - %s", context, path, error,
                   SCA_ErrorText(error).Get());
        }
        return 0;
    }
    report(SCA_LEVEL_WARNING, "%s: %s moved to %s", context, path, target.c_str());
    // movedTo is optional; the aside path is copied bounded by size.
    if (movedTo != nullptr && size > 0) {
        SCA_StrnCpy(movedTo, target.c_str(), size);
    }
    return 1;
}

int SCA_LoadProductConfig(SCA_TezConfig* config, const char* configName, SCA_TezConfigSide side,
                          uint32_t* code) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    const LoadTexts& texts = side == SCA_TezConfigSide::Client ? kClientTexts : kServiceTexts;
    // A null configName falls back to the default name.
    const char* name = configName != nullptr ? configName : SCA_TEZ_DEFAULT_CONF_NAME;
    if (config == nullptr || !config->Init(name, side) || !LoadOrCreateProduct(config)) {
        report(SCA_LEVEL_ERROR, "%s", texts.LoadProduct);
        SetCode(code, SCA_TEZ_LOAD_PRODUCT_FAILED);
        return 0;
    }
    // A file that loads but holds another product type is refused with its own code; freshly
    // created defaults always carry the type set in CreateProductDefaults.
    if (config->GetProductType() != SCA_PRODUCT_TYPE_KORVANTA) {
        report(SCA_LEVEL_ERROR, "%s", texts.InvalidProduct);
        SetCode(code, SCA_TEZ_PRODUCT_INVALID);
        return 0;
    }
    return 1;
}

int SCA_LoadUserConfig(SCA_TezConfigUser* userConfig, SCA_TezConfig* config, SCA_TezConfigSide side,
                       uint32_t* code) {
    auto report = SCA_GetReportFunction(__FILE__, __LINE__);
    const LoadTexts& texts = side == SCA_TezConfigSide::Client ? kClientTexts : kServiceTexts;
    const char* suffix = side == SCA_TezConfigSide::Client ? SCA_TEZ_CLIENT_SUFFIX : nullptr;
    if (userConfig == nullptr || config == nullptr || !userConfig->Init(config, suffix)) {
        report(SCA_LEVEL_ERROR, "%s", texts.LoadUser);
        SetCode(code, SCA_TEZ_LOAD_USER_FAILED);
        return 0;
    }
    // The path is copied before loading because it is checked again after a failed load.
    const std::string path = userConfig->GetConfigFilePath();
    // Whether a file stood there before loading tells a reset after damage from a first creation.
    const bool existed = SCA_IsFileMissing(path.c_str()) == 0;
    if (existed) {
        if (userConfig->LoadConfig(config)) {
            return 1;
        }
        // Defaults over a file this program could not read would lose the login and everything
        // else it holds: the start stops instead, with the file as it is.
        if (userConfig->GetReadError() != 0) {
            report(SCA_LEVEL_ERROR, "%s", texts.LoadUser);
            SetCode(code, SCA_TEZ_LOAD_USER_FAILED);
            return 0;
        }
        // The line break is the text's own, so it stands in the format, not in an argument.
        report(SCA_LEVEL_WARNING,
               "User configuration file is corrupted.\nReseting the current user profile to the "
               "default configuration.");
    }
    // A file still in place could not be moved aside: it is kept, never overwritten.
    if ((existed && !SCA_IsFileMissing(path.c_str())) ||
        !ResetUserConfig(userConfig, config, side)) {
        report(SCA_LEVEL_ERROR, "%s", texts.ResetUser);
        SetCode(code, SCA_TEZ_RESET_USER_FAILED);
        return 0;
    }
    // The info report is only for a first creation; a reset after damage has already warned.
    if (!existed) {
        report(SCA_LEVEL_INFO, "User configuration created - %s", path.c_str());
    }
    return 1;
}

// SPDX-License-Identifier: MIT
#include "libmor/SCA_ProgramOptions.h"

#include <cstring>
#include <map>
#include <set>

#include "libmor/SCA_Version.h"

namespace {

constexpr unsigned long kHighestPort = 65535;
// Where the option names end and their help begins in the usage.
constexpr size_t kHelpColumn = 26;

// Refuses an empty word, more than five characters or any non-digit before std::stoul runs, so
// stoul cannot throw and the signs and spaces it would accept are refused. For example, "65536"
// passes the length and digit tests and fails only the bound, while "007" is taken as port 7.
bool IsPort(const std::string& value) {
    if (value.empty() || value.size() > std::strlen("65535")) {
        return false;
    }
    for (char c : value) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return std::stoul(value) <= kHighestPort;
}

// A port or a name is one word given once: a second word or a second -option would be joined
// into a value that names another port or another file than either word meant.
bool TakesOneWord(const tagSCA_PROGRAM_OPTION& option) {
    return option.Value == SCA_OptionValue::Port || option.Value == SCA_OptionValue::Name;
}

// Pads the option column so that help starts at kHelpColumn. For example, "-port PORT" uses 2 + 10
// = 12 columns and gets 14 spaces. A left side of 24 characters or more gets two spaces, so its
// help starts further right.
void AddRow(std::string& text, const std::string& left, const char* help) {
    text += "  " + left;
    const size_t used = left.size() + 2;
    text += used < kHelpColumn ? std::string(kHelpColumn - used, ' ') : std::string("  ");
    text += help;
    text += '\n';
}

} // namespace

SCA_ProgramOptions::SCA_ProgramOptions(const char* program, const char* summary,
                                       std::span<const tagSCA_PROGRAM_OPTION> options,
                                       const char* epilogue)
    : m_Program(program), m_Summary(summary), m_Options(options), m_Epilogue(epilogue) {}

// Matches the name without its leading '-' by exact comparison. Where two options share a name,
// the first one declared wins.
const tagSCA_PROGRAM_OPTION* SCA_ProgramOptions::Find(const char* name) const {
    for (const auto& option : m_Options) {
        if (std::strcmp(option.Name, name) == 0) {
            return &option;
        }
    }
    return nullptr;
}

// Returns ExitUsage, so every caller can return its result straight away.
SCA_ProgramAction SCA_ProgramOptions::Refuse(std::FILE* err, const std::string& why) const {
    std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", m_Program, why.c_str(),
                 m_Program);
    return SCA_ProgramAction::ExitUsage;
}

// Runs only once every word is joined, so a Name option's length is that of all its words
// together, counted in bytes.
SCA_ProgramAction SCA_ProgramOptions::CheckValue(const tagSCA_PROGRAM_OPTION& option,
                                                 const std::string& value, std::FILE* err) const {
    if (option.Value == SCA_OptionValue::Port && !IsPort(value)) {
        return Refuse(err, "bad value '" + value + "' for -" + option.Name +
                               ": a port number from 0 to 65535 is needed");
    }
    if (option.Value == SCA_OptionValue::Name && value.empty()) {
        return Refuse(err, std::string("-") + option.Name + " is empty: a " + option.ValueName +
                               " of 1 to " + std::to_string(SCA_OPTION_MAX_NAME) +
                               " bytes is needed");
    }
    if (option.Value == SCA_OptionValue::Name && value.size() > SCA_OPTION_MAX_NAME) {
        return Refuse(err, std::string("-") + option.Name +
                               " is too long: " + std::to_string(value.size()) +
                               " bytes, at most " + std::to_string(SCA_OPTION_MAX_NAME));
    }
    return SCA_ProgramAction::Run;
}

// Runs before word is joined, with value holding only the words taken so far. A second word for a
// Port or Name option is refused here rather than joined.
SCA_ProgramAction SCA_ProgramOptions::CheckWord(const tagSCA_PROGRAM_OPTION& option,
                                                const std::string& value, const char* word,
                                                std::FILE* err) const {
    if (option.Value == SCA_OptionValue::None) {
        return Refuse(err, std::string("-") + option.Name + " takes no value, but '" + word +
                               "' follows it");
    }
    if (TakesOneWord(option) && !value.empty()) {
        return Refuse(err, std::string("-") + option.Name + " takes one " + option.ValueName +
                               ", but '" + word + "' follows '" + value + "'");
    }
    return SCA_ProgramAction::Run;
}

SCA_ProgramAction SCA_ProgramOptions::Check(int argc, char** argv, std::FILE* out,
                                            std::FILE* err) const {
    // This first pass lets help and version win wherever they stand. For example, "prog -bad
    // --help" prints the usage rather than refusing -bad.
    for (int index = 1; index < argc; ++index) {
        const char* word = argv[index] != nullptr ? argv[index] : "";
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::fputs(Usage().c_str(), out);
            return SCA_ProgramAction::ExitOk;
        }
        if (std::strcmp(word, "--version") == 0) {
            std::fprintf(out, "%s %s\n", m_Program, SCA_PRODUCT_VERSION);
            return SCA_ProgramAction::ExitOk;
        }
    }
    // The values by option, joined as the options rule joins them: a repeated option goes on
    // joining its words.
    std::map<const tagSCA_PROGRAM_OPTION*, std::string> values;
    // An option that takes a value and got no word: without this check the program would run
    // with the option's default, or fail later without saying why.
    std::set<const tagSCA_PROGRAM_OPTION*> withWords;
    const tagSCA_PROGRAM_OPTION* current = nullptr;
    for (int index = 1; index < argc; ++index) {
        const char* word = argv[index] != nullptr ? argv[index] : "";
        // Any word that begins with '-' is taken as an option name, so a value cannot begin with
        // '-'. "--x" looks up the name "-x", and a lone "-" looks up an empty name.
        if (word[0] == '-') {
            current = Find(word + 1);
            if (current == nullptr) {
                return Refuse(err, std::string("unknown option '") + word + "'");
            }
            if (TakesOneWord(*current) && values.contains(current)) {
                return Refuse(err, std::string("-") + current->Name + " is given twice");
            }
            // Adds an empty entry, so that an option given without a word still counts for the
            // "given twice" check and the "needs a value" check below.
            values[current];
            continue;
        }
        if (current == nullptr) {
            return Refuse(err, std::string("'") + word +
                                   "' is not an option (options begin "
                                   "with '-', their values follow them)");
        }
        // A word belongs to the latest option before it. For example, "-a x -b y z" gives -a the
        // value "x" and -b the value "y z" (where -b may take several words).
        std::string& value = values[current];
        if (CheckWord(*current, value, word, err) != SCA_ProgramAction::Run) {
            return SCA_ProgramAction::ExitUsage;
        }
        withWords.insert(current);
        value = value.empty() ? std::string(word) : value + ' ' + word;
    }
    // The map is ordered by pointer, and the options lie in one span, so failures are reported in
    // the order the options are declared, not the order they were given.
    for (const auto& [option, value] : values) {
        if (option->Value != SCA_OptionValue::None && !withWords.contains(option)) {
            return Refuse(err, std::string("-") + option->Name + " needs a value (" +
                                   option->ValueName + ")");
        }
        if (CheckValue(*option, value, err) != SCA_ProgramAction::Run) {
            return SCA_ProgramAction::ExitUsage;
        }
    }
    return SCA_ProgramAction::Run;
}

// Run and ExitOk both give SCA_EXIT_OK; only ExitUsage gives the usage status.
int SCA_ProgramOptions::ExitStatus(SCA_ProgramAction action) {
    return action == SCA_ProgramAction::ExitUsage ? SCA_EXIT_USAGE : SCA_EXIT_OK;
}

// Lists the options in the order they are declared, then -h/--help and --version, then the
// epilogue after a blank line.
std::string SCA_ProgramOptions::Usage() const {
    std::string text = std::string("Usage: ") + m_Program + " [OPTION [VALUE]]...\n" + m_Summary +
                       "\n\nOptions:\n";
    for (const auto& option : m_Options) {
        std::string left = std::string("-") + option.Name;
        if (option.ValueName != nullptr) {
            left += std::string(" ") + option.ValueName;
        }
        AddRow(text, left, option.Help);
    }
    AddRow(text, "-h, --help", "show this help and exit");
    AddRow(text, "--version", "show the version and exit");
    text += '\n';
    text += m_Epilogue;
    return text;
}

// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libmor/SCA_Version.h"
#include "tests/integration/ProgramRun.h"
#include "tests/support/TestPaths.h"

namespace {

enum class Stream { Out, Err };

// One command-line case: the program to run, the words after its name, the exit status it must end
// with, and a fragment of text that must appear on one stream.
struct Row {
    const char* Program;
    std::vector<std::string> Words;
    int Status;
    Stream Where; // where the text must be; the other stream stays empty
    std::string Text;
};

// The whole version line, for example "korvas " followed by SCA_PRODUCT_VERSION and a newline;
// because the row's text must end in that newline, the version must close its line.
std::string VersionLine(const char* program) {
    return std::string(program) + " " + SCA_PRODUCT_VERSION + "\n";
}

// Neither program may need a display, a configuration or a free port to answer these: korvac
// runs without any display variable, korvas never starts its service.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// Runs the row's program with its words, passing kNoDisplay to RunProgram, then checks three
// things: the exit status, that the row's text appears somewhere in the chosen stream, and that
// the other stream is exactly empty.
void CheckRow(const std::string& path, const Row& row) {
    const auto result = korvanta_test::RunProgram(path, row.Words, kNoDisplay);
    std::string words;
    for (const auto& word : row.Words) {
        words += " " + word;
    }
    // Labels any failure below with the program and its words, for example "korvas -control_port
    // 99999", so a failing row is named in the output.
    SCOPED_TRACE(std::string(row.Program) + words);
    EXPECT_EQ(result.Status, row.Status);
    const std::string& wanted = row.Where == Stream::Out ? result.Out : result.Err;
    const std::string& other = row.Where == Stream::Out ? result.Err : result.Out;
    // A substring match, so a row need only give a distinctive part of the help or error text; on
    // failure both streams are printed.
    EXPECT_NE(wanted.find(row.Text), std::string::npos)
        << "out: " << result.Out << "\nerr: " << result.Err;
    // Exact emptiness: help text sent to standard error, or an error message echoed on standard
    // output, fails the row.
    EXPECT_EQ(other, "");
}

// Help and version answer with status 0 on standard output; every refused word line answers with
// status 2 on standard error. Some rows check limits: a 250-byte -conf_name is refused against the
// 200-byte limit. Others check that an option word following -conf_name counts as a missing value,
// not as the name.
TEST(CommandLineTest, BothProgramsAnswerHelpVersionAndRefuseBadWords) {
    const std::vector<Row> rows = {
        {"korvas", {"--help"}, 0, Stream::Out, "Usage: korvas"},
        {"korvas", {"-h"}, 0, Stream::Out, "-control_port PORT"},
        {"korvas", {"-console", "-h"}, 0, Stream::Out, "Exit status: 0 stopped in order"},
        {"korvas", {"--version"}, 0, Stream::Out, VersionLine("korvas")},
        {"korvas", {"-bogus"}, 2, Stream::Err, "korvas: unknown option '-bogus'"},
        {"korvas", {"--bogus"}, 2, Stream::Err, "unknown option '--bogus'"},
        {"korvas",
         {"-console", "-control_port", "abc"},
         2,
         Stream::Err,
         "bad value 'abc' for -control_port"},
        {"korvas", {"-control_port", "99999"}, 2, Stream::Err, "bad value '99999'"},
        {"korvas", {"-console", "-control_port"}, 2, Stream::Err, "-control_port needs a value"},
        {"korvas", {"-conf_name"}, 2, Stream::Err, "korvas: -conf_name needs a value (NAME)"},
        {"korvas", {"-conf_name", "-console"}, 2, Stream::Err, "-conf_name needs a value"},
        {"korvas",
         {"-control_port", "1", "-control_port", "2"},
         2,
         Stream::Err,
         "korvas: -control_port is given twice"},
        {"korvas",
         {"-control_port", "25292", "25293"},
         2,
         Stream::Err,
         "korvas: -control_port takes one PORT, but '25293' follows '25292'"},
        {"korvas", {"-conf_name", ""}, 2, Stream::Err, "korvas: -conf_name is empty"},
        {"korvas",
         {"-conf_name", std::string(250, 'n')},
         2,
         Stream::Err,
         "korvas: -conf_name is too long: 250 bytes, at most 200"},
        {"korvas",
         {"-console", "-conf_name", std::string(1000, 'n')},
         2,
         Stream::Err,
         "-conf_name is too long: 1000 bytes"},
        {"korvas",
         {"-conf_name", std::string(1024, 'n'), "-console"},
         2,
         Stream::Err,
         "-conf_name is too long: 1024 bytes"},
        {"korvas",
         {"-conf_name", "one", "-conf_name", "two"},
         2,
         Stream::Err,
         "korvas: -conf_name is given twice"},
        {"korvas",
         {"-conf_name", "one", "extra", "-console"},
         2,
         Stream::Err,
         "korvas: -conf_name takes one NAME, but 'extra' follows 'one'"},
        {"korvas", {"-console", "now"}, 2, Stream::Err, "-console takes no value"},
        {"korvas", {"stray", "-console"}, 2, Stream::Err, "'stray' is not an option"},
        {"korvac", {"--help"}, 0, Stream::Out, "Usage: korvac"},
        {"korvac", {"-h"}, 0, Stream::Out, "initial-password"},
        {"korvac", {"--version"}, 0, Stream::Out, VersionLine("korvac")},
        {"korvac", {"-bogus"}, 2, Stream::Err, "korvac: unknown option '-bogus'"},
        {"korvac", {"-vdm", "5", "-port", "http"}, 2, Stream::Err, "bad value 'http' for -port"},
        {"korvac", {"-conf_name", "a", "b"}, 2, Stream::Err, "-conf_name takes one NAME"},
        {"korvac", {"-conf_name"}, 2, Stream::Err, "korvac: -conf_name needs a value (NAME)"},
        {"korvac", {"-conf_name", std::string(300, 'n')}, 2, Stream::Err, "is too long: 300"},
        {"korvac", {"-vdm", "5", "-port", "1", "2"}, 2, Stream::Err, "-port takes one PORT"},
        {"korvac", {"-vdm"}, 2, Stream::Err, "korvac: -vdm needs a value (ID)"},
        {"korvac", {"-vdm", "5", "-password"}, 2, Stream::Err, "-password needs a value"},
        {"korvac", {"-h"}, 0, Stream::Out, "KORVANTA_PASSWORD"},
    };
    // Each row picks its binary by program name; korvac's path may be empty, and its rows are then
    // skipped.
    for (const auto& row : rows) {
        const std::string path = std::string(row.Program) == "korvas"
                                     ? korvanta_test::KorvasProgram()
                                     : korvanta_test::KorvacProgram();
        if (path.empty()) {
            continue; // the client is not built
        }
        CheckRow(path, row);
    }
}

// A port already held makes startup fail. The run must end with status 1, with its error lines on
// standard error and its ordinary log lines on standard output.
TEST(CommandLineTest, TheConsoleWritesItsErrorsToStandardError) {
    // Another program holds the port: the console run logs why it cannot start and ends, with
    // -console anywhere on the line.
    const korvanta_test::HeldPort held;
    // A zero port would mean nothing holds one, so the start would not be forced to fail.
    ASSERT_NE(held.Port(), 0);
    // Here -console comes last, after the port value, to show that its position does not matter.
    const auto result = korvanta_test::RunProgram(
        korvanta_test::KorvasProgram(), {"-control_port", std::to_string(held.Port()), "-console"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Err.find("korvas: stopped after an error"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("ERR "), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("Cannot start server on port"), std::string::npos) << result.Err;
    // No "ERR " line may reach standard output. The check that follows looks for " I ", which
    // marks the informational lines that stay on standard output.
    EXPECT_EQ(result.Out.find("ERR "), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find(" I "), std::string::npos) << "the running log stays on standard "
                                                            "output: "
                                                         << result.Out;
}

} // namespace

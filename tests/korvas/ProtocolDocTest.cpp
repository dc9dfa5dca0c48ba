// SPDX-License-Identifier: MIT
// The checked-in protocol reference is what the command tables, the codecs and the records'
// serialisers write. Run with KORVANTA_WRITE_PROTOCOL_DOC=1 to write it anew after changing
// one of them.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvas/SCA_KorvantaCtrl.h"
#include "libkvn/SCA_KorvantaNetCommands.h"
#include "libmor/SCA_Crypto.h"
#include "libtez/SCA_KorvantaCommands.h"
#include "libtez/SCA_KorvantaProtocolDoc.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_StringStor.h"
#include "model/SCA_TezCounterMeta.h"
#include "net/SCA_KorvantaLogin.h"
#include "net/SCA_NetCommandDoc.h"
#include "net/SCA_NetTransport.h"
#include "tests/support/TestPaths.h"

namespace {

// Builds the whole reference in a fixed section order: header, transport, login, session limits,
// client operations table, replies, enumerations, then network commands table. Changing any of
// these generators changes this string and makes the checked-in file stale.
std::string Reference() {
    // The two adjacent literals are joined at compile time; adding the std::string from
    // Transport() makes every later + a string concatenation.
    return "# Korvanta protocol reference\n\n"
           "Generated from the command tables (libtez/SCA_KorvantaCommands.h, "
           "libkvn/SCA_KorvantaNetCommands.h), the reply codecs and the records' serialisers; do "
           "not edit by hand.\n\n" +
           SCA_NetCommandDoc::Transport() + "\n" + SCA_KorvantaProtocolDoc::Login() +
           SCA_KorvantaProtocolDoc::Session(
               {SCA_KORVAS_MAX_CONNECTIONS, SCA_OPTION_MAX_CONNECTIONS, SCA_KORVAS_STRANGER_SHARE,
                SCA_KORVAS_STRANGERS_PER_PEER, SCA_KORVAS_STRANGER_MAX_PAYLOAD,
                SCA_KORVAS_STRANGER_LOGIN_MS, SCA_KORVAS_STRANGER_REQUESTS}) +
           SCA_NetCommandDoc::Table(
               "Client-to-service operations",
               "The operations between the client and the monitoring service, in slot order. "
               "An operation whose login is required is refused by the service's command server "
               "on a connection that has not logged in.",
               &SCA_KorvantaCommands::Shape, SCA_KorvantaCommands::Count()) +
           "\n" + SCA_KorvantaProtocolDoc::Replies() + SCA_KorvantaProtocolDoc::Enumerations() +
           SCA_NetCommandDoc::Table(
               "Network commands",
               "The commands between a monitoring service (a device) and a central network "
               "server, in registration order. The network server's agents decide on the login.",
               &SCA_KorvantaNetCommands::Shape, SCA_KorvantaNetCommands::Count());
}

// Compares the checked-in reference byte for byte with Reference(), and first rewrites it when the
// environment asks for that.
TEST(ProtocolDocTest, TheCheckedInReferenceIsWhatTheCodeWrites) {
    // The path comes from the source directory, so the test reads and writes the file kept in the
    // source tree, not a copy in the build tree.
    const std::string path = std::string(korvanta_test::SourceDir()) + "/docs/protocol.md";
    const std::string expected = Reference();
    // Every object an operation hands back is described.
    EXPECT_EQ(expected.find("(not described)"), std::string::npos);
    // Only the exact value "1" triggers the rewrite; any other value, such as "true", only
    // compares.
    const char* write = std::getenv("KORVANTA_WRITE_PROTOCOL_DOC");
    if (write != nullptr && std::string(write) == "1") {
        // The temporary ofstream is flushed and closed at the end of this statement, before the
        // file is opened for reading below, so a rewrite run compares against what it just wrote
        // and passes. Binary mode keeps the line endings as generated.
        std::ofstream(path, std::ios::binary) << expected;
    }
    // If the file is missing, nothing is read, stored stays empty and the comparison fails with
    // the stale-file hint.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream stored;
    stored << file.rdbuf();
    EXPECT_EQ(stored.str(), expected)
        << path << " is stale: run the test with KORVANTA_WRITE_PROTOCOL_DOC=1";
}

// The counter-type table of the checked-in reference, read as a reader would: every type the
// service offers has one row with the display text and unit the code gives it, and a
// definition; no row names a type the service does not offer.
TEST(ProtocolDocTest, TheCounterTableHasOneRowForEachTypeOfferedAsTheCodeNamesIt) {
    // Reads the checked-in file rather than Reference(), so it checks what a reader of the
    // document actually sees.
    std::ifstream file(std::string(korvanta_test::SourceDir()) + "/docs/protocol.md");
    // Counts the rows found for each type; the second loop requires exactly one.
    std::map<uint32_t, int> rowsOf;
    bool inTable = false;
    for (std::string line; std::getline(file, line);) {
        // Any level-three heading resets the flag, so only lines between "### Counter types" and
        // the next such heading are examined; rfind(..., 0) == 0 is a prefix test.
        if (line.rfind("### ", 0) == 0) {
            inTable = line == "### Counter types";
        }
        std::vector<std::string> cells;
        std::istringstream row(line);
        // Splitting "| 3 | x | Text | unit | def |" on '|' gives an empty first cell and then the
        // five padded columns, six cells in all; nothing follows the last '|', so no seventh cell
        // is produced.
        for (std::string cell; std::getline(row, cell, '|');) {
            // Strips one padding character from each end, so " 3 " becomes "3"; cells shorter than
            // two characters are kept as they are.
            cells.push_back(cell.size() >= 2 ? cell.substr(1, cell.size() - 2) : cell);
        }
        // Header rows, separator rows and lines outside the table are skipped: a data row has six
        // cells and only digits in its type column.
        if (!inTable || cells.size() != 6 ||
            cells[1].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const uint32_t type = static_cast<uint32_t>(std::stoul(cells[1]));
        ++rowsOf[type];
        // A null from the meta lookup means the service does not offer this type; the row is
        // counted anyway, and the other columns are not checked.
        if (SCA_TezGetCounterMeta(type) == nullptr) {
            ADD_FAILURE() << "a row names type " << type << ", which the service does not offer";
            continue;
        }
        // Column 3 holds the display text and column 4 the unit name; column 2 is not checked.
        EXPECT_EQ(cells[3], SCA_TezGetCounterDescr(type)) << "display text of " << type;
        EXPECT_EQ(cells[4], SCA_KorvantaProtocolDoc::UnitName(SCA_TezGetCounterUnits(type)))
            << "unit of " << type;
        // A definition of 20 characters or fewer, for example an empty cell or a short
        // placeholder, fails.
        EXPECT_GT(cells[5].size(), 20u) << "definition of " << type;
    }
    // Offered types are only looked for from 0 through 1000, so a type above that is never
    // required to have a row.
    constexpr uint32_t kBeyondEveryType = 1000;
    for (uint32_t type = 0; type <= kBeyondEveryType; ++type) {
        if (SCA_TezGetCounterMeta(type) != nullptr) {
            // operator[] yields 0 for a type that has no row, so a missing row reports 0 and a
            // repeated row reports 2.
            EXPECT_EQ(rowsOf[type], 1) << "rows of type " << type;
        }
    }
}

// The worked login of the reference, worked out apart from this code, is what this code does:
// the same signature and key, and a sealed object that this code opens to the same fields.
TEST(ProtocolDocTest, TheWorkedLoginIsWhatTheClientAndTheServiceDo) {
    // The example holds its times as decimal strings, so each one is parsed with stoull before it
    // is set on the transport.
    const SCA_KorvantaProtocolDoc::LoginExample& example = SCA_KorvantaProtocolDoc::Example();
    SCA_NetTransport transport;
    // The signature and both keys are computed from this transport, so all four times must equal
    // the example's for the results to match.
    transport.SetServerStartTime(std::stoull(example.ServerStart));
    transport.SetServerConnectTime(std::stoull(example.ServerConnect));
    transport.SetClientStartTime(std::stoull(example.ClientStart));
    transport.SetClientConnectTime(std::stoull(example.ClientConnect));
    char signature[SCA_KorvantaLogin::kSignatureSize] = "";
    // Signature returns 1 on success and writes a C string into the buffer, which is then compared
    // with the example's signature text.
    ASSERT_EQ(SCA_KorvantaLogin::Signature(transport, example.User, example.Password, signature),
              1);
    EXPECT_STREQ(signature, example.Signature);

    // Builds the plaintext login object the example describes; the hex comparison below fixes the
    // exact serialized bytes of these three fields.
    SCA_ConfigObj data("LoginData", nullptr);
    data.AddField("HostName", example.HostName);
    data.AddField("UserName", example.User);
    data.AddField("AuthSig", signature);
    SCA_StringStor plain;
    ASSERT_EQ(data.Serialize(&plain), 1);
    EXPECT_EQ(SCA_ToHex(plain.GetData(), plain.GetSize()), example.PlainHex);

    // Left uninitialised because RequestKey fills it before any use.
    char key[SCA_KorvantaLogin::kKeySize];
    SCA_KorvantaLogin::RequestKey(transport, key);
    // Rebuilds the sealed object from the example's nonce, ciphertext and tag; Decrypt returning 1
    // means this code opens what the example sealed.
    SCA_ConfigObj sealed("LoginData", nullptr);
    sealed.AddField("Nonce", example.Nonce);
    sealed.AddField("Cipher0", example.Cipher);
    sealed.AddField("Tag", example.Tag);
    ASSERT_EQ(sealed.Decrypt(key, 0, 0), 1);
    // The same buffer is reused for each field that is read back; GetField returns 1 when the
    // field is present.
    char text[256] = "";
    ASSERT_EQ(sealed.GetField("AuthSig", text, sizeof(text)), 1);
    EXPECT_STREQ(text, example.Signature);
    ASSERT_EQ(sealed.GetField("HostName", text, sizeof(text)), 1);
    EXPECT_STREQ(text, example.HostName);
    // The reply key is another key.
    SCA_KorvantaLogin::ReplyKey(transport, key);
    // A new object is needed because sealed already holds the opened fields; failing to open the
    // same ciphertext with the reply key shows that the two directions use different keys.
    SCA_ConfigObj other("LoginData", nullptr);
    other.AddField("Nonce", example.Nonce);
    other.AddField("Cipher0", example.Cipher);
    other.AddField("Tag", example.Tag);
    EXPECT_EQ(other.Decrypt(key, 0, 0), 0);
}

} // namespace

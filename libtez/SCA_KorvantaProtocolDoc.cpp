// SPDX-License-Identifier: MIT
#include "libtez/SCA_KorvantaProtocolDoc.h"

#include <charconv>
#include <cstring>

#include "libmor/SCA_Report.h"
#include "libmor/SCA_Time.h"
#include "libtez/SCA_KorvantaCommands.h"
#include "libtez/SCA_KorvantaInterface.h"
#include "libtez/SCA_KorvantaMonitorRow.h"
#include "libtez/SCA_KorvantaServerStatus.h"
#include "libtez/SCA_KorvantaStrangersDoc.h"
#include "libtez/SCA_TezProcessStatusText.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_DebugLog.h"
#include "model/SCA_ExeModule.h"
#include "model/SCA_ExeModuleList.h"
#include "model/SCA_SoundAction.h"
#include "model/SCA_SoundActions.h"
#include "model/SCA_SrvMonitor.h"
#include "model/SCA_TezActionType.h"
#include "model/SCA_TezCond.h"
#include "model/SCA_TezCondType.h"
#include "model/SCA_TezConfig.h"
#include "model/SCA_TezConfigUser.h"
#include "model/SCA_TezCounter.h"
#include "model/SCA_TezCounterInfo.h"
#include "model/SCA_TezCounterMeta.h"
#include "model/SCA_TezCounterStatus.h"
#include "model/SCA_TezError.h"
#include "model/SCA_TezErrorList.h"
#include "model/SCA_TezProcess.h"
#include "model/SCA_TezProcessLog.h"
#include "model/SCA_TezProcessLogItem.h"
#include "model/SCA_TezProcessRule.h"
#include "model/SCA_TezProcessRules.h"
#include "model/SCA_TezProcessStatus.h"
#include "model/SCA_TezProfile.h"
#include "model/SCA_TezRepStatus.h"
#include "model/SCA_TezReport.h"
#include "model/SCA_TezReportInfo.h"
#include "model/SCA_TezTaskStatus.h"
#include "model/SCA_TezVocabulary.h"
#include "perf/SCA_PerfCounterDoc.h"

namespace {

// Worked out apart from this code (SHA-256 and AES-256-GCM of a general-purpose library over
// the byte form as this reference describes it); the tests check that this code agrees.
constexpr SCA_KorvantaProtocolDoc::LoginExample kExample = {
    "17300000000000000",
    "17300000123450000",
    "17300000100000000",
    "17300000123460000",
    "client-host",
    "admin",
    "s3cret",
    "02e8ac782f6ba8a40f1ae800c504da6204d2338962010d6d79c7adbae662ee49",
    "32014c6f67696e44617461013101486f73744e616d6501636c69656e742d686f7374013101557365724e616d65"
    "0161646d696e013101417574685369670130326538616337383266366261386134306631616538303063353034"
    "646136323034643233333839363230313064366437396337616462616536363265653439013001",
    "000102030405060708090a0b",
    "173ebc01ea59f8f3e586bbd96be395ba6998738d57c2dd7d440a048749ee343f320d52b465e1a415c6e764011a"
    "2f8fcbef65a51123dd2e979c6ba58bd3fd42c4eb332e3bc65adbb123132cb0a22912300c1cb18a6cba98f45bba"
    "2f5e671519d205f6c7200abfb2ebe95f061e4c9fa6e32819b1473484cb4ec97d70d945aadf3e6d",
    "7f8237ef9d17caa54af96c0dc1d86df0",
};

// Turns the login reply time-out from milliseconds into whole seconds for Session's text; the
// integer division drops any remainder, so 1500 ms would read as 1 s.
constexpr uint32_t kMsPerSecond = 1000;

// Plain decimal text with no grouping and no locale, used for every number these tables print, so
// 4294967295 reads as "4294967295".
std::string Number(uint64_t value) {
    return std::to_string(value);
}

// True only when the whole text is one unsigned decimal that fits in 64 bits: from_chars must take
// every byte (stop == end) and at least one (stop != text). So "" is false, "12a" is false, "-1"
// is false because an unsigned parse takes no sign, and a value above 2^64-1 is false because it
// reports errc::result_out_of_range.
bool IsDecimal(const char* text) {
    uint64_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end && stop != text;
}

// The shape of what a serialiser wrote: one line per value field, a nested list per object.
// Children named by decimal ids are one item of a list, shown once as "<id>".
void Shape(SCA_ConfigObj* object, const std::string& indent, std::string* out) {
    // Set per object, since each recursion has its own: only the first decimal-named child of an
    // object is shown, and later decimal-named siblings are skipped because a list's items share
    // one shape; children with other names are all still shown.
    bool listShown = false;
    for (SCA_Field* field = object->GetHead(); field != nullptr; field = field->GetNext()) {
        // Only the field's name decides whether it is a list item, whether the field is an object
        // or a value.
        const bool listItem = IsDecimal(field->GetName());
        if (listItem && listShown) {
            continue;
        }
        // Every list item is shown under the one placeholder name, so a list of 50 items still
        // takes one line plus its nested fields.
        const std::string name = listItem ? std::string("`<id>` (one per item, named by its id)")
                                          : std::string("`") + field->GetName() + "`";
        // An object gets its own line and then its children two spaces deeper, which makes them a
        // nested Markdown list. A value field reads "number" only when its value text passes
        // IsDecimal, so "0" is a number while an empty or negative value reads "text".
        if (field->IsObject()) {
            *out += indent + "- " + name + ": object\n";
            // The cast rests on IsObject having just answered true for this field.
            Shape(static_cast<SCA_ConfigObj*>(field), indent + "  ", out);
        } else {
            *out += indent + "- " + name + ": " +
                    (IsDecimal(field->GetValue()) ? "number" : "text") + "\n";
        }
        // Set only after the first list item was written, so that item itself is shown and its
        // siblings are skipped.
        listShown = listShown || listItem;
    }
}

// Lets a real serialiser fill a throwaway root object named "Sample" and renders what it wrote.
// The described shape therefore follows the serialisers' own output, and a field added to a
// serialiser shows up here without a change to this file.
template <typename Write>
std::string ShapeOf(Write write) {
    SCA_ConfigObj object("Sample", nullptr);
    write(&object);
    std::string text;
    Shape(&object, "", &text);
    return text;
}

// Shared by every object output named "CounterData" except GetCounterData's, which Describe
// matches before it.
std::string SamplesText() {
    return "One value field per sample, in the order the samples were taken: the field's name "
           "is the sample's absolute time in decimal, its value the sample's value in its "
           "shortest exact decimal form (C locale), or \"-\" for a gap (the counter had no "
           "value then). No two samples the service keeps of a counter share a time (one taken "
           "at a time a kept one has is stamped 100 ns later), so the time a request gives "
           "names the last sample its client holds, and the reply holds the newest of those "
           "taken after that one, whatever the wall clock did meanwhile; for 0, or a time no "
           "kept sample has, the newest of those later than that time, or the newest when it "
           "is later than every kept sample.\n";
}

// Used for any object output named "CountersStatus", whatever the operation.
std::string CounterStatusList() {
    return "One value field per counter, in the monitor's order: the field's name is the "
           "counter id in decimal, its value the counter's status text (see Counter status "
           "text).\n";
}

// Maps the kind token that the settings macros give, stringified, to the type shown in the table.
// For example "Port" becomes "u16"; any kind not listed, a misspelt one included, reads "text".
const char* KindOf(const char* kind) {
    if (std::strcmp(kind, "Switch") == 0) {
        return "0 or 1";
    }
    if (std::strcmp(kind, "Number") == 0) {
        return "u32";
    }
    if (std::strcmp(kind, "Port") == 0) {
        return "u16";
    }
    if (std::strcmp(kind, "Time") == 0) {
        return "u64";
    }
    return "text";
}

// One table row per entry of the product settings macro list: #Name and #Kind stringify the
// macro's arguments, so the table follows that list with no second copy of the names.
std::string ProductConfigText() {
    std::string text = "The product configuration: value fields \"FileType\" and \"ProductType\", "
                       "then one value field per setting.\n\n| field | kind |\n|---|---|\n";
// Defined just for the expansion below and undefined right after, so the name does not leak into
// the rest of the file.
#define SCA_DOC_PRODUCT_ROW(Name, Kind)                                                            \
    text += std::string("| " #Name " | ") + KindOf(#Kind) + " |\n";
    SCA_TEZ_PRODUCT_SETTINGS(SCA_DOC_PRODUCT_ROW)
#undef SCA_DOC_PRODUCT_ROW
    return text;
}

// Builds the settings table from the user settings macro list, then lists the names of the list
// objects that a default user configuration actually writes.
std::string UserConfigText() {
    std::string text =
        "The user configuration: value fields \"FileType\" and \"ProductType\", one value field "
        "per setting, then one object per list. The section is the bit of SetUserConfig's mask "
        "that takes the setting over (all ones takes everything).\n\n"
        "| field | kind | section |\n|---|---|---|\n";
// The third macro argument is the section bit, printed in decimal beside the setting's name and
// kind.
#define SCA_DOC_USER_ROW(Name, Kind, Section)                                                      \
    text += std::string("| " #Name " | ") + KindOf(#Kind) + " | " + Number(Section) + " |\n";
    // Each entry of the user settings list adds one row, in the list's order.
    SCA_TEZ_USER_CONFIG_SETTINGS(SCA_DOC_USER_ROW)
#undef SCA_DOC_USER_ROW
    SCA_TezConfig product(SCA_PRODUCT_TYPE_KORVANTA);
    SCA_TezConfigUser user(&product);
    SCA_ConfigObj object("UserConfig", nullptr);
    user.Serialize(&object);
    text += "\nThe lists, each an object:";
    // The first name is preceded by a blank and the later ones by ", ", so two lists "A" and "B"
    // give `The lists, each an object: "A", "B".`
    const char* separator = " ";
    for (SCA_Field* field = object.GetHead(); field != nullptr; field = field->GetNext()) {
        if (field->IsObject()) {
            text += std::string(separator) + "\"" + field->GetName() + "\"";
            separator = ", ";
        }
    }
    // Value fields of the serialised configuration are skipped; only the children that are objects
    // are named.
    text += ".\n";
    return text;
}

// A counter's information with one condition, so that the shape shows a condition's fields.
void AddSampleCondition(SCA_TezCounterInfo* info) {
    // The condition is deleted here only when AddCond refuses it; when AddCond takes it, it is
    // left to the list. The id AddCond hands back is not used.
    auto* cond = new SCA_TezCond();
    uint32_t id = 0;
    if (!info->GetCondList()->AddCond(cond, &id)) {
        delete cond;
    }
}

// A report with one counter (with a condition) and one error, its summary written.
void WriteSampleReport(SCA_ConfigObj* object) {
    // Same ownership pattern as AddSampleCondition: the counter and the error are each deleted
    // only when they were refused.
    SCA_TezReport report;
    auto* counter = new SCA_TezCounter();
    // The counter carries one condition, so the shape of its nested information also shows a
    // condition's fields.
    AddSampleCondition(counter->GetCounterInfo());
    if (!report.AddCounter(counter)) {
        delete counter;
    }
    auto* error = new SCA_TezError();
    if (!report.GetErrorList()->AddError(error)) {
        delete error;
    }
    // Both updates run before Serialize, so the written report holds what they compute and the
    // shape shows it.
    report.UpdateSummary();
    report.UpdateStatistics();
    report.Serialize(object);
}

// What one object output holds: a text, or nothing when it has no description.
std::string Describe(const std::string& op, const std::string& field) {
    // Outputs are matched in order and the first match wins. Most checks look at
    // "operation.field", but some test the field name alone (List, CountersStatus, CounterData,
    // ProcessLog, ProcessListStatus, ExcludeList) and so cover every operation with that output,
    // unless a full key above them matched first.
    const std::string key = op + "." + field;
    // One information message is added, with its other fields left zero, so the log's shape shows
    // one message object.
    if (key == "GetDebugLog.DebugLog") {
        return "One object per message, oldest first, named by the message id:\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_DebugLog log(1);
                   tagSCA_ERROR_DESCR message{};
                   message.Level = SCA_LEVEL_INFO;
                   log.AddMessage(&message, 1);
                   log.Serialize(SCA_ALL_ONES, SCA_ALL_ONES, SCA_ALL_ONES, object);
               }) +
               "\n\"Level\" is on the log levels below, \"AbsTime\" an absolute time.\n";
    }
    // A fixed text, because the content travels encrypted and only its deciphered field is worth
    // naming.
    if (key == "LoginEx2.LoginResults") {
        return "Encrypted under the reply key (see Login); once deciphered it holds the u32 "
               "\"LoginStatus\", 1 when the login was accepted.\n";
    }
    if (key == "GetStatusObj.ServerStatus") {
        return "Value fields \"Status\" (\"Ok\"), \"Version\" and \"HostName\" of the service.\n";
    }
    // The field list comes from the status class's own schema text, so it changes along with that
    // class.
    if (key == "GetStatusEx.ServerStatus") {
        return "What a client polls every second. Every field is a decimal number; a field that "
               "is missing reads as 0.\n\n" +
               SCA_KorvantaServerStatus::Schema();
    }
    // The row layout comes from the monitor row's schema, followed by one example row to show what
    // the numbers look like in use.
    if (key == "GetStatusEx.MonitorsStatus") {
        return "One value field per monitor, in the service's order: the field's name is the "
               "monitor id in decimal, its value five numbers, a host word and the "
               "description, separated by blanks:\n\n" +
               SCA_KorvantaMonitorRow::Schema() +
               "\nExample: `9 11 12 0 0 - Local processor load` is a running monitor of the "
               "service's own computer with 12 counters.\n";
    }
    // Both configuration outputs are built from the settings macro lists (see ProductConfigText
    // and UserConfigText).
    if (key == "GetProductConfig.Config") {
        return ProductConfigText();
    }
    if (key == "GetUserConfig.Config") {
        return UserConfigText();
    }
    // One rule is added so that the shape shows a rule object; the rule is deleted only when
    // AddRule refuses it.
    if (key == "GetProcessMonitorRules.Rules") {
        return "The process monitors' rules, one object per rule, named by its id:\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_TezProcessRules rules;
                   auto* rule = new SCA_TezProcessRule();
                   uint32_t id = 0;
                   if (!rules.AddRule(rule, &id)) {
                       delete rule;
                   }
                   rules.Serialize(object);
               });
    }
    // A fixed text: these field names are labels meant for people, and the password field always
    // goes out empty.
    if (key == "GetSmtpServerSetup.Config") {
        return "The mail settings for people to read: value fields \"E-Mail Notifications\", "
               "\"Source E-Mail Address\", \"SMTP Server\", \"SMTP Server Port\", \"SMTP Server "
               "Login\", \"SMTP User Name\", \"SMTP Password\" (always empty), \"SMTP Secure "
               "Connect\" and \"SMTP Connect Mode\"; yes/no settings read \"Yes\" or \"No\".\n";
    }
    // A flat list in which names and ids trade places: the profile name is the field name and the
    // id is its value.
    if (key == "GetProfileInfoList.ProfilesInfoList") {
        return "One value field per profile: the field's name is the profile name, its value "
               "the profile id.\n";
    }
    // Refers the reader to GetProfile's section instead of repeating the shape.
    if (key == "GetProfiles.Profiles") {
        return "One object per profile, named by its id, each as GetProfile's \"Profile\".\n";
    }
    // Two operations share one description. One counter with type 1 and empty strings is added
    // only so that the counter list has an item to show.
    if (key == "GetProfile.Profile" || key == "GetMonitorProfile.Profile") {
        return "A profile: its counters are the objects of its counter list.\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_TezProfile profile;
                   uint32_t id = 0;
                   profile.GetCounterList()->AddCounter(1, "", "", "", &id);
                   profile.Serialize(object);
               });
    }
    // Tested on the field name alone, so any operation with a "List" output gets this text.
    if (field == "List") {
        return "One value field per item found (processors, disks, interfaces, ...): the field's "
               "name is the item's name, its value the item's position. \"Status\" says whether "
               "the list could be read.\n";
    }
    // A fixed text. It notes the all-ones monitor id, which reads the service computer's own
    // counters.
    if (key == "PerfMonitorGetCounters.CounterList") {
        return "The counters a running monitor's collector has open, one object each, named by "
               "its id, with \"Type\", \"Name\", \"Instance\", \"Valid\" and \"Value\". With "
               "the monitor id all ones: the service computer's own counters, every type it has "
               "a source for over all instances (\"\"), process counters aside, sampled at the "
               "request (a rate has its value from the second request on).\n";
    }
    if (key == "GetMonitorInfoList.MonitorInfoList") {
        return "One object per monitor, named by its id in decimal, with \"MonitorId\", "
               "\"Description\", \"ComputerName\" and \"RemoteMonitor\".\n";
    }
    if (key == "GetMonitors.MonitorList") {
        return "One object per monitor, named by its id, each as GetMonitorObj's \"Monitor\".\n";
    }
    // The monitor is built on default product and user configurations of this product type and
    // serialised straight away as a temporary.
    if (key == "GetMonitorObj.Monitor") {
        return "A monitor: its settings, and its profile as an object.\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_TezConfig product(SCA_PRODUCT_TYPE_KORVANTA);
                   SCA_TezConfigUser user(&product);
                   SCA_SrvMonitor(&product, &user).Serialize(object);
               });
    }
    // Must stay below every full key that names a "CountersStatus" output differently, since it
    // catches all the rest.
    if (field == "CountersStatus") {
        return CounterStatusList();
    }
    // Must stay above the "CounterData" field test below, or this operation would get the samples
    // text instead.
    if (key == "GetCounterData.CounterData") {
        return "Always an empty object: once logged in the operation succeeds without filling "
               "it, and no client asks for it. A counter's samples come with "
               "GetCounterStatusEx or GetMonitorStatusEx.\n";
    }
    if (field == "CounterData") {
        return SamplesText();
    }
    // Two operations share the report description; WriteSampleReport is passed as the writer
    // directly.
    if (key == "GetMonitorReport.Report" || key == "GetReportObj.Report") {
        return "A report: its header fields (as in the report index); \"Summary\", the counts "
               "of the run (counters in error and in warning, error records, values kept, the "
               "first and last sample time) with \"Statistics\", one object per counter with "
               "its minimum, maximum, average and last value once it has values; "
               "\"Counters\", one object per counter with its information, conditions (see "
               "Conditions) and samples; and \"Errors\", one object per error as "
               "GetMonitorErrors' items.\n\n" +
               ShapeOf(WriteSampleReport);
    }
    // One default error is added so that the list shows an error object; it is deleted only when
    // AddError refuses it.
    if (key == "GetMonitorErrors.Errors") {
        return "One object per error, named by its id:\n\n" + ShapeOf([](SCA_ConfigObj* object) {
                   SCA_TezErrorList errors;
                   auto* error = new SCA_TezError();
                   if (!errors.AddError(error)) {
                       delete error;
                   }
                   errors.Serialize(object);
               });
    }
    // A bare counter information with one condition, so that the Conditions object shows a
    // condition's fields.
    if (key == "GetCounterInfo.CounterInfo") {
        return "A counter's settings and its conditions (see Conditions):\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_TezCounterInfo info;
                   AddSampleCondition(&info);
                   info.Serialize(object);
               });
    }
    // A single action is built, with its id and time set, and deleted only when AddAction refuses
    // it.
    if (key == "GetSoundActions.Actions") {
        return "The notification sounds queued after \"Since\", one object each, named by its "
               "id:\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_SoundActions actions;
                   auto* action = new SCA_SoundAction();
                   action->SetActionId(1);
                   action->SetActionTime(1);
                   if (!actions.AddAction(action)) {
                       delete action;
                   }
                   actions.Serialize(0, object);
               });
    }
    // Tested on the field name alone, so it covers every operation whose output is named
    // "ProcessLog".
    if (field == "ProcessLog") {
        return "The process starts and ends seen, one object each, named by its id:\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_TezProcessLog log;
                   auto* item = new SCA_TezProcessLogItem();
                   if (!log.AddItem(item)) {
                       delete item;
                   }
                   log.Serialize(SCA_ALL_ONES, object);
               }) +
               "\n\"OpCode\" is 0 for a start and 1 for an end.\n";
    }
    // Refers to GetMonitorProcess's section instead of repeating the shape.
    if (key == "GetMonitorProcessList.ProcessList") {
        return "One object per process name, each as GetMonitorProcess's \"Process\".\n";
    }
    if (field == "ProcessListStatus") {
        return "One value field per process name: the field's name is the process name, its "
               "value the process status text (see Process status text).\n";
    }
    if (key == "GetMonitorProcessCounterList.CounterList") {
        return "The counters of one process, one object each, named by its id.\n";
    }
    // Only the shape, with no prose: a default process serialised with 0 as its second argument.
    if (key == "GetMonitorProcess.Process") {
        return ShapeOf([](SCA_ConfigObj* object) { SCA_TezProcess().Serialize(object, 0); });
    }
    // One default module is added to an empty module list so that the shape shows a module object.
    if (key == "GetMonitorProcessModules.Modules") {
        return "The modules (shared objects) a process has mapped, one object each:\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_ExeModuleList modules(0);
                   auto* module = new SCA_ExeModule();
                   if (!modules.AddModule(module)) {
                       delete module;
                   }
                   modules.Serialize(object);
               });
    }
    if (field == "ExcludeList") {
        return "The process names a process monitor leaves out: one value field per name.\n";
    }
    // The item named "1" is added directly under the root, so Shape shows it as the single "<id>"
    // entry of the list.
    if (key == "GetReportIndexObj.ReportIndex") {
        return "One object per kept report, named by the report id:\n\n" +
               ShapeOf([](SCA_ConfigObj* object) {
                   SCA_TezReportInfo info;
                   SCA_ConfigObj* item = object->AddConfigObj("1");
                   info.Serialize(item);
               });
    }
    if (key == "GetSelfTestLog.Log") {
        return "The self-test's log: one object per message as GetDebugLog's.\n";
    }
    // An empty text means no description; Replies then prints "(not described)" for that output.
    return std::string();
}

// One row of a value and meaning table: the value is printed in decimal.
struct Entry {
    uint32_t Value;
    const char* Meaning;
};

// The header, then the rows in the order given. Besides EntryTable, ConditionsText uses it
// directly and appends range rows of its own after it.
std::string EntryRows(std::initializer_list<Entry> rows) {
    std::string text = "| value | meaning |\n|---|---|\n";
    for (const Entry& row : rows) {
        text += "| " + Number(row.Value) + " | " + row.Meaning + " |\n";
    }
    return text;
}

// Makes a third-level heading, the explanation, the table and a closing blank line, so that tables
// chained with + stay apart in the Markdown.
std::string EntryTable(const char* title, const char* about, std::initializer_list<Entry> rows) {
    return std::string("### ") + title + "\n\n" + about + "\n\n" + EntryRows(rows) + "\n";
}

// How a client writes a counter's conditions (and a profile's rules, which add their own
// fields to the same ones): the numbers come from the tables the evaluation uses.
// What a process's processor use is a share of, for the types that measure it.
std::string ProcessCpuText() {
    // Collects the process-group types whose metadata carries the processor-use flag, as "id
    // description" joined by ", ". Types without metadata are skipped. The worked figure follows
    // from the rule stated: one busy thread out of 8 processors is 100 / 8 = 12.5.
    std::string types;
    for (uint32_t type = 1; type <= SCA_TEZ_MAX_COUNTER_TYPE; ++type) {
        const tagSCA_TEZ_COUNTER_META* meta = SCA_TezGetCounterMeta(type);
        if (meta != nullptr && meta->Group == SCA_TEZ_GROUP_PROCESS &&
            (meta->Flags & SCA_TEZ_COUNTER_CPU_USAGE) != 0) {
            types += (types.empty() ? "" : ", ") + Number(type) + " " + meta->Description;
        }
    }
    return "The processor use of a process (" + types +
           ", and the CPU of the process status text) is a share of the whole computer: the "
           "time the process ran on any processor over the time of all processors together. One "
           "busy thread on a computer of 8 processors reads 12.5, where a tool that counts each "
           "processor as 100 shows 100.\n\n";
}

// Every type the service offers, each with what it measures here and where from.
std::string CounterTypes() {
    // One row for each type from 1 to the highest type id. The unit comes from UnitName and the
    // definition from the collector's documentation for that type, so the table follows the
    // metadata and the collector.
    std::string text =
        "### Counter types\n\n"
        "A counter's type (\"CounterType\") is one of the " +
        Number(SCA_TEZ_MAX_COUNTER_TYPE) + " types the service offers, 1 to " +
        Number(SCA_TEZ_MAX_COUNTER_TYPE) +
        "; AddCounter takes any of them. The name is the type's symbolic name where the "
        "counter-type vocabulary gives it one, the display text is what the client shows, and "
        "the unit is that of its values. A type whose definition says it has no source on "
        "Linux never has a value (\"---\" in the views), never a made-up 0. A rate or share "
        "has its value from the second sample on.\n\n"
        "| id | name | display text | unit | definition |\n|---|---|---|---|---|\n";
    for (uint32_t type = 1; type <= SCA_TEZ_MAX_COUNTER_TYPE; ++type) {
        const tagSCA_TEZ_COUNTER_META* meta = SCA_TezGetCounterMeta(type);
        // A type whose metadata has no symbolic name gets an empty name cell instead of a null
        // string.
        text += "| " + Number(type) + " | " + (meta->Name != nullptr ? meta->Name : "") + " | " +
                meta->Description + " | " + SCA_KorvantaProtocolDoc::UnitName(meta->Units) + " | " +
                SCA_PerfCounterDoc::Definition(type) + " |\n";
    }
    return text + "\n";
}

// Which of several processes of one name the id, run time and parent id describe.
std::string OldestInstanceText() {
    // The names of the three counters come from the counter descriptions by id, so renaming a
    // counter changes this text with it.
    return "A process counter whose instance is a name matches every process of that name. " +
           Number(SCA_COUNTER_PROCESS_ID) + " " + SCA_TezGetCounterDescr(SCA_COUNTER_PROCESS_ID) +
           ", " + Number(SCA_COUNTER_PROCESS_TIME) + " " +
           SCA_TezGetCounterDescr(SCA_COUNTER_PROCESS_TIME) + " and " +
           Number(SCA_COUNTER_PROCESS_PARENT_ID) + " " +
           SCA_TezGetCounterDescr(SCA_COUNTER_PROCESS_PARENT_ID) +
           " come from the oldest of them (the earliest start, the lower id among those started "
           "in the same tick, which need not be the lowest id), so that the three describe one "
           "process; " +
           SCA_TezGetCounterDescr(SCA_COUNTER_PROCESS_TIME) +
           " is in seconds since that process started. The other process counters add up the "
           "matching processes.\n\n";
}

// One row per condition type from 0 up to but not including SCA_COND_TYPES, each described by its
// own table. Following the rule "subject × 4 + comparison", type 6 is subject 1 with comparison 2.
std::string ConditionsText() {
    std::string text =
        "\n### Conditions\n\n"
        "\"Conditions\" of a counter holds \"NextId\" and one object per condition, named by "
        "its id (\"CondId\"). A client writes a counter's conditions by sending its information "
        "back with SetCounterInfo (GetCounterInfo gives it): the conditions in it replace the "
        "counter's, with the ids and the NextId it carries (a new condition takes NextId, and "
        "NextId rises past it); a running monitor takes them at once. A report action's folder "
        "must lie below the service's reports folder, or the change is refused. On each sample "
        "the service checks every enabled "
        "condition (\"Enabled\" 1): \"CondType\" says what it compares with \"CondValue\" "
        "(a decimal number), \"CondMode\" when a condition that holds acts. When it acts, it "
        "adds an error record with \"RepStatus\" and, with \"ExecuteAction\" 1, queues its "
        "action (\"ActionType\", \"ActionValue\"); \"ActionCount\" and "
        "\"LastActionTime\" are the service's bookkeeping. A counter's status is the highest "
        "\"RepStatus\" among the conditions that hold.\n\n"
        "\"CondType\" is subject \u00d7 4 + comparison:\n\n| value | meaning |\n|---|---|\n";
    // The descriptions come from the same table that the evaluation uses, so the numbers here
    // cannot drift from it.
    for (uint32_t type = 0; type < SCA_COND_TYPES; ++type) {
        text += "| " + Number(type) + " | " + SCA_TezGetCondTypeDescr(type) + " |\n";
    }
    // The streak row and the report-format row are added by hand after EntryRows, because each
    // covers a range of values (N ≥ the streak start, and the first to the last report action) and
    // not one value.
    text += "\n\"CondMode\":\n\n" +
            EntryRows({{SCA_COND_MODE_EVERY_TIME, "every sample on which it holds"},
                       {SCA_COND_MODE_ONCE, "once a run: the first sample on which it holds"}}) +
            "| N \u2265 " + Number(SCA_COND_MODE_STREAK) +
            " | when it has held for N samples in a row, once per streak |\n"
            "\n\"ActionType\" and what \"ActionValue\" then holds:\n\n" +
            EntryRows({{SCA_ACTION_NONE, "nothing"},
                       {SCA_ACTION_PLAY_SOUND, "play a sound: the name of a sound of the user's "
                                               "sound list (GetSoundActions shows it)"},
                       {SCA_ACTION_SEND_MAIL, "send an e-mail: the address"},
                       {SCA_ACTION_SAVE_REPORT, "save the monitor's report in the own format: "
                                                "the folder, or empty for the reports folder"}}) +
            "| " + Number(SCA_ACTION_REPORT_FIRST) + "-" + Number(SCA_ACTION_REPORT_LAST) +
            " | save the monitor's report as HTML, text, CSV, XML, PDF, Excel or JSON: the "
            "folder, or empty |\n"
            "\n\"RepStatus\" is on the statuses under Numbers.\n";
    return text;
}

} // namespace

// Hands out the same constant that Login prints, so the tests can check the document's example
// against this code's own cipher.
const SCA_KorvantaProtocolDoc::LoginExample& SCA_KorvantaProtocolDoc::Example() {
    return kExample;
}

// Builds the signature text as user, "_", server start and server connect, "_", password, and the
// key text as the client's two times followed by the server's two, both from the example's fields.
// Printing them this way keeps the table in step with the rule stated above it.
std::string SCA_KorvantaProtocolDoc::Login() {
    const LoginExample& e = kExample;
    // The ciphertext piece size is taken from SCA_FIELD_MAX_VALUE, so the stated limit follows the
    // field limit.
    return std::string(
               "## Login\n\n"
               "A connection logs in once with LoginEx2, before any operation whose login is "
               "required. The service announces its login mode in the greeting "
               "(\"ServerLoginMode\"); the mode in effect is its configured \"ServerLogonMode\" "
               "while \"EnableOsLogon\" is 1, and the signature (2) otherwise.\n\n"
               "| mode | the client sends | the service checks |\n|---|---|---|\n"
               "| 0 | nothing more | nothing: any user name is accepted |\n"
               "| 1 | \"Password\" | the operating system's password of the user (PAM) |\n"
               "| 2 | \"AuthSig\" | the signature of its own \"ServerUserName\" and "
               "\"ServerPassword\" |\n\n"
               "\"LoginData\" is an object with \"HostName\" (the client's computer) and "
               "\"UserName\", then the mode's field. The signature is the lowercase hex SHA-256 "
               "of the text `<user>_<server start><server connect>_<password>`, the times in "
               "decimal, so a recorded signature opens no other connection.\n\n"
               "The object travels encrypted. Its key text is the four times of the greeting in "
               "decimal, written one after the other: client start, client connect, server "
               "start, server connect. The key is the SHA-256 of the key text (32 bytes); the "
               "cipher AES-256-GCM with a random 12-byte nonce, no additional data and a 16-byte "
               "tag. What is enciphered is the object's whole byte form, its own name included. "
               "The object keeps its name; its children become the value fields \"Nonce\" (hex), "
               "\"Cipher0\", \"Cipher1\", ... (the ciphertext in hex, in pieces of at most ") +
           Number(SCA_FIELD_MAX_VALUE) +
           " hex digits) and \"Tag\" (hex). The reply's \"LoginResults\" comes back the same way "
           "under the reply key, whose text has the server's times first (server start, server "
           "connect, client start, client connect).\n\n"
           "A worked example in mode 2 (times in 100-ns units since 1970):\n\n"
           "| | |\n|---|---|\n"
           "| server start, server connect | " +
           e.ServerStart + ", " + e.ServerConnect +
           " |\n"
           "| client start, client connect | " +
           e.ClientStart + ", " + e.ClientConnect +
           " |\n"
           "| host, user, password | " +
           e.HostName + ", " + e.User + ", " + e.Password +
           " |\n"
           "| signature text | `" +
           e.User + "_" + e.ServerStart + e.ServerConnect + "_" + e.Password +
           "` |\n"
           "| \"AuthSig\" | " +
           e.Signature +
           " |\n"
           "| key text | " +
           e.ClientStart + e.ClientConnect + e.ServerStart + e.ServerConnect +
           " |\n"
           "| byte form of \"LoginData\" (hex) | " +
           e.PlainHex +
           " |\n"
           "| \"Nonce\" | " +
           e.Nonce +
           " |\n"
           "| \"Cipher0\" | " +
           e.Cipher +
           " |\n"
           "| \"Tag\" | " +
           e.Tag + " |\n\n";
}

// The connection limit and the name of the option that changes it come from the caller's limits.
// The login reply wait is the client interface's constant in whole seconds, and the strangers
// section is appended from the same limits.
std::string SCA_KorvantaProtocolDoc::Session(const SessionLimits& limits) {
    return "## Session\n\n"
           "- One request at a time: a client sends a request and waits for its reply before it "
           "sends the next. A reply that comes after the client gave up waiting carries an "
           "older sequence number and is dropped.\n"
           "- \"ERR\" says that the service did not carry the operation out: the connection has "
           "not logged in, an id names nothing, an argument is unusable, or the work itself "
           "failed. An \"ERR\" reply carries no outputs; the service's log (GetDebugLog) tells "
           "why. The connection stays usable.\n"
           "- A connection that fails (a send, a wait, a reply that does not come in time) is "
           "gone: connect and log in again. The service's own client waits at most 1.5 s for "
           "the replies of its polls and 5 s for those of commands, and " +
           Number(SCA_KorvantaInterface::kLoginReplyTimeoutMs / kMsPerSecond) +
           " s for that of a login, which a service may hold (see the login above).\n"
           "- A service takes at most " +
           Number(limits.Connections) + " connections (the advanced option \"" +
           limits.ConnectionsOption +
           "\" changes that). A connection that has not logged in is a stranger: what it may "
           "take and what its client does are under Strangers below.\n"
           "- Operations that change the service or reveal a secret need the login; the status "
           "and information queries and the login itself do not.\n"
           "- Times are absolute times: 100-ns units since 1970-01-01 00:00 UTC (" +
           Number(SCA_ABS_TIME_SECOND) +
           " per second).\n"
           "- A client keeps up with a service by polling GetStatusEx every second, and asks for "
           "the rest only when its fields say so: the monitors again when "
           "\"MonitorsStatusId\" changed, the log when \"LastDebugMessageId\" did, the sounds "
           "when \"LastSoundActionTime\" rose.\n\n" +
           SCA_KorvantaStrangersDoc::Text(limits);
}

// Walks every command shape in the commands' order and, within each, its fields in order. Each
// output of kind Object gets a section headed "operation: field", with Describe's text or a
// placeholder. The status text schemas and the conditions come after all commands.
std::string SCA_KorvantaProtocolDoc::Replies() {
    std::string text = "## Reply objects\n\n"
                       "What every object output holds. Numbers are decimal text in the C "
                       "locale; a list is an object with one child per item, usually named by "
                       "the item's id.\n";
    for (uint32_t index = 0; index < SCA_KorvantaCommands::Count(); ++index) {
        const tagSCA_NET_COMMAND_SHAPE& command = SCA_KorvantaCommands::Shape(index);
        for (uint32_t i = 0; i < command.FieldCount; ++i) {
            const tagSCA_NET_FIELD& field = command.Fields[i];
            // Inputs and value outputs are skipped; only object outputs get a section.
            if (!field.Out || field.Kind != SCA_NetKind::Object) {
                continue;
            }
            const std::string about = Describe(command.Name, field.Name);
            text += std::string("\n### ") + command.Name + ": " + field.Name + "\n\n" +
                    (about.empty() ? std::string("(not described)\n") : about);
        }
    }
    // Both token layouts come from the schema functions of the status classes, so the documented
    // token order follows them.
    text += "\n### Counter status text\n\n"
            "Seven tokens separated by single blanks:\n\n" +
            SCA_TezCounterStatusSchema() +
            "\n### Process status text\n\n"
            "Ten tokens separated by blanks; a measure that is not available is \"-\":\n\n" +
            SCA_TezProcessStatusSchema() + ConditionsText();
    return text + "\n";
}

// Chains the value tables in a fixed order, then the counter types and the two notes on process
// counters. Every value printed is the named constant itself, not a copy.
std::string SCA_KorvantaProtocolDoc::Enumerations() {
    std::string text =
        "## Numbers\n\n" +
        EntryTable("Monitor types", "\"Type\" of a monitor.",
                   {{SCA_SRV_MONITOR_COUNTERS, "counter monitor"},
                    {SCA_SRV_MONITOR_PROCESS, "process monitor"}}) +
        "A monitor's mode (\"MonitorMode\") is the kind the client chose when it added the "
        "monitor; the service keeps it and does not act on it.\n\n" +
        EntryTable("Run states",
                   "The run state of a monitor's task (\"RunState\", "
                   "\"ProcessStatus\").",
                   {{SCA_PROCESS_FAILED, "failed"},
                    {SCA_PROCESS_STOPPED, "stopped"},
                    {SCA_PROCESS_IDLE, "idle (never started)"},
                    {SCA_PROCESS_RUNNING, "running"},
                    {SCA_PROCESS_PAUSED, "paused"},
                    {SCA_PROCESS_PENDING, "pending"},
                    {SCA_PROCESS_ENDED, "ended"}}) +
        EntryTable("Monitor statuses",
                   "The status of a monitor (\"Status\", the first token of "
                   "a monitor row), the first that applies.",
                   {{SCA_TASK_STATUS_PAUSED, "paused"},
                    {SCA_TASK_STATUS_ERROR, "a counter in error, or the start failed"},
                    {SCA_TASK_STATUS_WARNING, "a counter in warning"},
                    {SCA_TASK_STATUS_RUNNING, "running"},
                    {SCA_TASK_STATUS_STOPPED, "stopped"},
                    {SCA_TASK_STATUS_IDLE, "idle"}}) +
        EntryTable("Statuses", "The status of a counter or a process.",
                   {{SCA_REP_STATUS_MESSAGE, "information"},
                    {SCA_REP_STATUS_WARNING, "warning"},
                    {SCA_REP_STATUS_ERROR, "error"}}) +
        EntryTable("Log levels", "\"Level\" of a log message.",
                   {{SCA_LEVEL_CONFIG, "debug"},
                    {SCA_LEVEL_INFO, "information"},
                    {SCA_LEVEL_WARNING, "warning"},
                    {SCA_LEVEL_ERROR, "error"}}) +
        CounterTypes() + ProcessCpuText() + OldestInstanceText();
    return text;
}

// Maps a unit code to the word shown in the counter type table; any code not listed, an unknown
// one included, reads "count".
std::string SCA_KorvantaProtocolDoc::UnitName(uint32_t units) {
    switch (units) {
    case SCA_TEZ_UNITS_PERCENT:
        return "%";
    case SCA_TEZ_UNITS_BYTES:
        return "bytes";
    case SCA_TEZ_UNITS_BYTES_PER_SEC:
        return "bytes/s";
    case SCA_TEZ_UNITS_PER_SEC:
        return "per second";
    case SCA_TEZ_UNITS_MSEC:
        return "ms";
    case SCA_TEZ_UNITS_MHZ:
        return "MHz";
    case SCA_TEZ_UNITS_SECONDS:
        return "seconds";
    case SCA_TEZ_UNITS_BITS_PER_SEC:
        return "bit/s";
    default:
        return "count";
    }
}

// SPDX-License-Identifier: MIT
// A monitors journal with one damaged record, each record in turn and each kind of damage, or
// damaged whole: the records that verify are all replayed, no id is handed out twice, the
// damaged journal is kept byte for byte, and the warning says what was lost, telling a last
// record cut short by an interrupted write apart from damage.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "libmor/SCA_FileSystem.h"
#include "libmor/SCA_Report.h"
#include "model/SCA_SrvMonitorList.h"
#include "tests/model/ModelTestSupport.h"

namespace {

// Ten acknowledged additions are made, so the ids run from 1 to 10 and record index r (0-based)
// holds id r + 1.
constexpr uint32_t kRecords = 10;
// The cut of CutShort starts this many bytes plus 20 into a record, so it falls 28 bytes past the
// record's first byte.
constexpr size_t kLengthBytes = 8;

// Where one record lies in the journal: the journal size just before its StoreChange as Offset,
// and how much that call added as Size. Each span starts where the one before ends.
struct Span {
    size_t Offset;
    size_t Size;
};

// Each monitor gets a distinct text, so comparing the loaded descriptions checks both which
// monitors came back and their order.
std::string Description(uint32_t id) {
    return "monitor " + std::to_string(id);
}

// A journal of kRecords acknowledged additions (ids 1..kRecords) and where each record lies.
std::string AcknowledgedJournal(const model_test::TempDir& dir, std::vector<Span>* spans) {
    // The directory must be set before adding and storing, so that the journal is written inside
    // the temporary folder.
    SCA_SrvMonitorList list(nullptr, nullptr);
    list.SetConfigDir(dir.Path().c_str());
    for (uint32_t id = 1; id <= kRecords; ++id) {
        // The span is measured as the growth of the journal across StoreChange. This assumes each
        // StoreChange appends exactly one record for the given id.
        const uint64_t before = list.GetJournalSize();
        SCA_SrvMonitor* monitor = nullptr;
        EXPECT_EQ(list.AddMonitor(SCA_SRV_MONITOR_COUNTERS, 7, Description(id).c_str(), &monitor),
                  1);
        // The loop counter doubles as the id, which holds only because a fresh list hands out ids
        // from 1 upwards.
        EXPECT_EQ(list.StoreChange(id), 1);
        spans->push_back({before, list.GetJournalSize() - before});
    }
    std::string journal;
    uint32_t error = 0;
    // Reads the whole journal back with a 1 << 20 (1 MiB) limit, well above ten small records.
    EXPECT_EQ(SCA_ReadFile((dir / SCA_SRV_MONITORS_JOURNAL).c_str(), &journal, 1 << 20, &error), 1);
    return journal;
}

// The last four damage the journal as a whole: record is 0 for them.
enum class Damage { FlippedByte, BadLength, CutShort, Swapped, Repeated, EveryByte, HalfAppended };

// These two kinds damage the whole journal, so the test runs each of them once, with record 0.
bool IsWhole(Damage damage) {
    return damage == Damage::EveryByte || damage == Damage::HalfAppended;
}

// Label for SCOPED_TRACE, so a failing case names its kind of damage.
const char* Name(Damage damage) {
    switch (damage) {
    case Damage::FlippedByte:
        return "a flipped byte";
    case Damage::BadLength:
        return "a bad length";
    case Damage::CutShort:
        return "cut short";
    case Damage::Swapped:
        return "swapped with the next";
    case Damage::Repeated:
        return "repeated after the next";
    case Damage::EveryByte:
        return "every byte of the journal flipped";
    case Damage::HalfAppended:
        return "the journal ending in half a record, as an interrupted append leaves it";
    }
    return "";
}

// The cut of CutShort: bytes of the record's checksum.
constexpr size_t kCutAt = kLengthBytes + 20;
// The cut removes 30 bytes from inside the record, so the record keeps span.Size - 30 bytes.
// Warning reports that remainder.
constexpr size_t kCutBytes = 30;

// The journal with record (0-based) damaged; the ids whose records stay whole.
std::string Damaged(std::string journal, const std::vector<Span>& spans, size_t record,
                    Damage damage, std::vector<uint32_t>* whole) {
    // For Swapped and Repeated the next span is read as well, so record must be below kRecords - 1
    // for those kinds.
    const Span span = spans[record];
    for (uint32_t id = 1; id <= kRecords; ++id) {
        // Swapped, Repeated and HalfAppended leave every record readable, so all ten ids stay.
        // EveryByte leaves none. Every other kind loses only id record + 1; for example,
        // FlippedByte at record 3 keeps 1, 2, 3 and 5 to 10.
        if (damage == Damage::Swapped || damage == Damage::Repeated ||
            damage == Damage::HalfAppended || (damage != Damage::EveryByte && id != record + 1)) {
            whole->push_back(id);
        }
    }
    switch (damage) {
    case Damage::FlippedByte:
        // Toggles bit 0x20 of the record's middle byte; a 100-byte span at offset 400 changes byte
        // 450.
        journal[span.Offset + span.Size / 2] ^= 0x20;
        break;
    case Damage::BadLength:
        // Raises the record's first byte by 3, wrapping within char, and leaves the rest of the
        // record intact.
        journal[span.Offset] = static_cast<char>(journal[span.Offset] + 3);
        break;
    case Damage::CutShort:
        // Every later record moves down by 30 bytes. On the last record the journal simply ends
        // early, which the load is expected to treat as an interrupted write.
        journal.erase(span.Offset + kCutAt, kCutBytes);
        break;
    case Damage::Swapped: {
        const Span next = spans[record + 1];
        const std::string first = journal.substr(span.Offset, span.Size);
        const std::string second = journal.substr(next.Offset, next.Size);
        // Both records are replaced by the next record followed by this one. Their combined size
        // is unchanged, so all later spans stay valid.
        journal.replace(span.Offset, span.Size + next.Size, second + first);
        break;
    }
    case Damage::Repeated: {
        const Span next = spans[record + 1];
        // A copy of the record goes right after the next one: record 2 gives ids 1, 2, 3, 4, 3, 5
        // and so on, and every later record shifts by span.Size.
        journal.insert(next.Offset + next.Size, journal.substr(span.Offset, span.Size));
        break;
    }
    case Damage::EveryByte:
        for (char& byte : journal) {
            // Inverting every byte leaves no recognisable record anywhere in the journal.
            byte = static_cast<char>(~byte);
        }
        break;
    case Damage::HalfAppended:
        // Appends the first half of the last record (rounded down) after an intact journal, as an
        // append cut off midway would leave it.
        journal += journal.substr(spans.back().Offset, spans.back().Size / 2);
        break;
    }
    return journal;
}

// Adds the plural "s" for every count but 1, so 0 gives "0 changes" and 1 gives "1 byte".
std::string Counted(size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The warning the load must give: a torn last write, or damage with the changes (or, where no
// change can be told, the bytes) it cost.
std::string Warning(Damage damage, const std::vector<Span>& spans, size_t record,
                    const std::string& damaged, const std::string& path) {
    // The load must copy the damaged journal beside the original under the .damaged suffix; every
    // warning ends with this clause.
    const std::string kept = " and the journal as it was is kept in " + path + ".damaged";
    // Only CutShort tells the last record apart: a cut there reads as a torn write rather than as
    // damage.
    const bool last = record + 1 == kRecords;
    const Span span = spans[record];
    const std::string replayedAll = Counted(kRecords, "change");
    const std::string replayedOthers = Counted(kRecords - 1, "change");
    std::string text = "SCA_SrvMonitorList::Load: " + path;
    switch (damage) {
    case Damage::FlippedByte:
    case Damage::BadLength:
        // The unreadable count is the whole span of the damaged record, not just the single
        // changed byte.
        return text + " is damaged: " + Counted(span.Size, "byte") +
               " in 1 place could not be read: 1 change in damaged records; the " + replayedOthers +
               " that could be read were replayed in order" + kept;
    case Damage::CutShort:
        if (last) {
            return text + " ends in an incomplete change, which is dropped: its last " +
                   Counted(span.Size - kCutBytes, "byte") +
                   " are a change cut short by an interrupted write; the " + replayedOthers +
                   " before it were replayed" + kept;
        }
        return text + " is damaged: " + Counted(span.Size - kCutBytes, "byte") +
               " in 1 place could not be read: 1 change in damaged records; the " + replayedOthers +
               " that could be read were replayed in order" + kept;
    case Damage::Swapped:
        // A swap reports both records as out of order, yet all ten changes are still replayed in
        // id order.
        return text + " is damaged: 2 changes out of order or repeated; the " + replayedAll +
               " that could be read were replayed in order" + kept;
    case Damage::Repeated:
        // Only the extra copy counts as out of order or repeated; the original of that change is
        // replayed once.
        return text + " is damaged: 1 change out of order or repeated; the " + replayedAll +
               " that could be read were replayed in order" + kept;
    case Damage::EveryByte:
        // With nothing recognisable, the whole damaged journal is one unreadable place of
        // damaged.size() bytes.
        return text + " is damaged: " + Counted(damaged.size(), "byte") +
               " in 1 place could not be read, in which no change can be recognised; the 0 "
               "changes that could be read were replayed in order" +
               kept;
    case Damage::HalfAppended:
        // The dropped tail is Size / 2 bytes of the last record, and all ten complete changes
        // before it count as replayed.
        return text + " ends in an incomplete change, which is dropped: its last " +
               Counted(spans.back().Size / 2, "byte") +
               " are a change cut short by an interrupted write; the " + replayedAll +
               " before it were replayed" + kept;
    }
    return "";
}

// Walks the list from its head, so the result keeps the list's own order.
std::vector<std::string> Descriptions(const SCA_SrvMonitorList& list) {
    std::vector<std::string> texts;
    for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
        texts.push_back(node->GetItem()->GetDescription());
    }
    return texts;
}

} // namespace

TEST(MonitorJournalDamage, EveryVerifyingRecordIsReplayedNoIdIsReusedAndTheJournalIsKept) {
    for (Damage damage : {Damage::FlippedByte, Damage::BadLength, Damage::CutShort, Damage::Swapped,
                          Damage::Repeated, Damage::EveryByte, Damage::HalfAppended}) {
        for (size_t record = 0; record < kRecords; ++record) {
            // Swapped and Repeated need a following record, so they skip the last one. The
            // whole-journal kinds run only at record 0. That gives 10 + 10 + 10 + 9 + 9 + 1 + 1 =
            // 50 cases.
            if (((damage == Damage::Swapped || damage == Damage::Repeated) &&
                 record + 1 == kRecords) ||
                (IsWhole(damage) && record != 0)) {
                continue;
            }
            SCOPED_TRACE(std::string("record ") + std::to_string(record + 1) + ", " + Name(damage));
            // A fresh folder per case keeps earlier .damaged copies from turning this case's copy
            // into .damaged.1.
            model_test::TempDir dir;
            std::vector<Span> spans;
            const std::string journal = AcknowledgedJournal(dir, &spans);
            std::vector<uint32_t> whole;
            const std::string damaged = Damaged(journal, spans, record, damage, &whole);
            uint32_t error = 0;
            const std::string path = dir / SCA_SRV_MONITORS_JOURNAL;
            // The damaged bytes replace the journal that AcknowledgedJournal wrote.
            ASSERT_EQ(SCA_WriteFileAtomic(path.c_str(), damaged.data(), damaged.size(), &error), 1);

            model_test::Reports reports;
            SCA_SrvMonitorList read(nullptr, nullptr);
            read.SetConfigDir(dir.Path().c_str());
            // A damaged journal still loads successfully: the readable records are used and the
            // damage is reported.
            ASSERT_EQ(read.Load(), 1);
            std::vector<std::string> expected;
            for (uint32_t id : whole) {
                expected.push_back(Description(id));
                SCA_SrvMonitor* monitor = nullptr;
                EXPECT_EQ(read.GetMonitor(id, &monitor), 1) << "monitor " << id << " lost";
            }
            EXPECT_EQ(Descriptions(read), expected) << "in the order they were added";
            SCA_SrvMonitor* added = nullptr;
            // The new id must exceed 10 even when the record holding id 10 was lost, such as
            // CutShort at record 9.
            ASSERT_EQ(read.AddMonitor(SCA_SRV_MONITOR_COUNTERS, 7, "new", &added), 1);
            EXPECT_GT(added->GetMonitorId(), kRecords) << "an id handed out again";

            std::string kept;
            ASSERT_EQ(SCA_ReadFile((path + ".damaged").c_str(), &kept, 1 << 20, &error), 1);
            // The kept copy must match the damaged journal byte for byte, so nothing was repaired
            // before it was saved.
            EXPECT_EQ(kept, damaged);
            // The full warning text must be among the reports, including its counts and the path
            // of the copy.
            EXPECT_THAT(reports.TakeTexts(),
                        testing::Contains(Warning(damage, spans, record, damaged, path)));

            // What was replayed is stored whole now: a second start reads the same and keeps
            // no further copy.
            SCA_SrvMonitorList again(nullptr, nullptr);
            // A second list over the same folder checks that the first load rewrote the journal
            // with only what it replayed.
            again.SetConfigDir(dir.Path().c_str());
            ASSERT_EQ(again.Load(), 1);
            EXPECT_EQ(Descriptions(again), expected);
            EXPECT_FALSE(std::filesystem::exists(path + ".damaged.1"));
        }
    }
}

TEST(MonitorJournalDamage, AJournalThatCannotBeCopiedIsLeftUntouchedAndTheLoadFails) {
    model_test::TempDir dir;
    std::vector<Span> spans;
    std::string journal = AcknowledgedJournal(dir, &spans);
    // Toggles bit 0x01 in the middle of record 5 (index 4), damage that makes the load want to
    // keep a copy.
    journal[spans[4].Offset + spans[4].Size / 2] ^= 0x01;
    uint32_t error = 0;
    const std::string path = dir / SCA_SRV_MONITORS_JOURNAL;
    ASSERT_EQ(SCA_WriteFileAtomic(path.c_str(), journal.data(), journal.size(), &error), 1);

    model_test::Reports reports;
    // With every write failing as if the disk were full, the copy cannot be made. The hook is
    // cleared right after Load so the reads that follow are unaffected.
    SCA_SetWriteFailure(ENOSPC);
    SCA_SrvMonitorList read(nullptr, nullptr);
    read.SetConfigDir(dir.Path().c_str());
    EXPECT_EQ(read.Load(), 0);
    SCA_SetWriteFailure(0);
    // A failed load leaves the list empty rather than half replayed.
    EXPECT_EQ(read.Count(), 0u);
    std::string after;
    ASSERT_EQ(SCA_ReadFile(path.c_str(), &after, 1 << 20, &error), 1);
    EXPECT_EQ(after, journal);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

TEST(MonitorJournalDamage, JournalsWrittenBeforeSequenceNumbersAreStillRead) {
    // Records of the earlier form: no "Seq" field.
    model_test::TempDir dir;
    std::string journal;
    // Each record carries a change id, a next-id field of id + 1 and the serialized monitor, built
    // by hand through AppendRecord.
    for (uint32_t id = 1; id <= 3; ++id) {
        SCA_ConfigObj change(SCA_SRV_JOURNAL_CHANGE_ROOT, nullptr);
        SCA_SrvMonitor monitor(nullptr, nullptr);
        monitor.SetMonitorId(id);
        monitor.SetDescription(Description(id).c_str());
        ASSERT_EQ(change.AddField(SCA_SRV_JOURNAL_CHANGE_ID, id), 1);
        ASSERT_EQ(change.AddField(SCA_TEZ_NEXT_ID_FIELD, id + 1), 1);
        ASSERT_EQ(monitor.Serialize(change.AddConfigObj(SCA_SRV_JOURNAL_CHANGE_MONITOR)), 1);
        ASSERT_EQ(SCA_SrvMonitorJournal::AppendRecord(&change, &journal), 1);
    }
    uint32_t error = 0;
    const std::string path = dir / SCA_SRV_MONITORS_JOURNAL;
    ASSERT_EQ(SCA_WriteFileAtomic(path.c_str(), journal.data(), journal.size(), &error), 1);
    SCA_SrvMonitorList read(nullptr, nullptr);
    read.SetConfigDir(dir.Path().c_str());
    ASSERT_EQ(read.Load(), 1);
    EXPECT_EQ(Descriptions(read),
              (std::vector<std::string>{Description(1), Description(2), Description(3)}));
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged")) << "an intact journal is no damage";
    // The next id comes from the last record's next-id field: 3 + 1 = 4.
    EXPECT_EQ(read.GetNextItemId(), 4u);
}

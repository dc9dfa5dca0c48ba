// SPDX-License-Identifier: MIT
#include "libtez/SCA_TezProcessStatusText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "libmor/SCA_String.h"
#include "model/SCA_ConfigObj.h"
#include "model/SCA_Field.h"
#include "model/SCA_TezProcessStatus.h"
#include "model/SCA_TezVocabulary.h"

namespace {

// Stands in for each byte that is not part of a printable, well-formed UTF-8 character.
constexpr char kReplacement = '?';
// Marks a measure with no value, both when writing and when reading.
constexpr char kNotAvailable[] = "-";
// Longest token: a u32, or a double as %.17g.
constexpr uint32_t kTokenSize = 64;

// Bytes of the UTF-8 character led by lead, 0 when lead cannot start one.
size_t Utf8Length(unsigned char lead) {
    // For example, 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. Continuation bytes
    // 0x80 to 0xBF, the leads 0xC0 and 0xC1, and 0xF5 and above give 0.
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

bool IsValidCharacter(const unsigned char* at, size_t length) {
    if (length == 0) {
        return false;
    }
    // Each following byte must be 10xxxxxx. A terminating NUL fails the test, so the loop never
    // reads past the end of the string.
    for (size_t i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80) {
            return false;
        }
    }
    return true;
}

// A count; a fractional part (a writer that sends "3.7") is dropped, as a decimal integer
// parse stops at the point.
bool ReadNumber(const char* token, uint32_t* value) {
    // from_chars rejects a sign, leading blanks and values above the u32 range. "3.7" and "3."
    // read as 3; ".5", "-1" and "3x" fail.
    const char* end = token + std::strlen(token);
    const auto result = std::from_chars(token, end, *value);
    if (result.ec != std::errc{}) {
        return false;
    }
    const char* rest = result.ptr;
    if (rest != end && *rest == '.') {
        ++rest;
        while (rest != end && *rest >= '0' && *rest <= '9') {
            ++rest;
        }
    }
    return rest == end;
}

bool ReadMeasure(const char* token, uint32_t index, tagSCA_TEZ_PROCESS_STATUS* status) {
    if (std::strcmp(token, kNotAvailable) == 0) {
        return true;
    }
    const char* end = token + std::strlen(token);
    double value = 0.0;
    const auto result = std::from_chars(token, end, value);
    // NaN and infinities are rejected, so any measure read back prints again with %.17g.
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) {
        return false;
    }
    status->Measure[index] = value;
    // Bit index of MeasureValid marks measure index as present; a "-" leaves the bit clear and the
    // measure at its reset value.
    status->MeasureValid |= 1u << index;
    return true;
}

} // namespace

void SCA_TezCleanProcessName(const char* raw, char* out, size_t size) {
    if (size == 0) {
        return;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(raw != nullptr ? raw : "");
    size_t written = 0;
    while (*in != '\0') {
        const size_t length = Utf8Length(*in);
        // Control bytes below 0x20, DEL and malformed sequences are replaced one byte at a time,
        // so "a\x01b" becomes "a?b".
        const bool valid = IsValidCharacter(in, length) && *in >= 0x20 && *in != 0x7F;
        const size_t take = valid ? length : 1;
        // Keeps one byte for the terminator and never cuts a character. With size 4, "ab" followed
        // by a two-byte character gives "ab".
        if (written + take >= size) {
            break;
        }
        if (valid) {
            std::memcpy(out + written, in, take);
        } else {
            out[written] = kReplacement;
        }
        written += take;
        in += take;
    }
    // An empty or fully cut name becomes "?" when there is room; with size 1 the result is an
    // empty string.
    if (written == 0 && size > 1) {
        out[written++] = kReplacement;
    }
    out[written] = '\0';
}

// Writes ten space-separated tokens, such as "12 1 0 2 12.5 - 8 - 0 0". It returns 0 when snprintf
// fails or the text does not fit in size.
int SCA_TezFormatProcessStatus(const tagSCA_TEZ_PROCESS_STATUS& status, char* buf, size_t size) {
    char measures[SCA_TEZ_STATUS_MEASURES][kTokenSize];
    for (uint32_t i = 0; i < SCA_TEZ_STATUS_MEASURES; ++i) {
        if ((status.MeasureValid & (1u << i)) != 0) {
            std::snprintf(measures[i], kTokenSize, "%.17g", status.Measure[i]);
        } else {
            std::snprintf(measures[i], kTokenSize, "%s", kNotAvailable);
        }
    }
    const int length =
        std::snprintf(buf, size, "%u %u %u %u %s %s %s %s %u %u", status.ProcessId, status.Status,
                      status.RepStatus, status.InstanceCount, measures[0], measures[1], measures[2],
                      measures[3], status.Errors, status.Warnings);
    return length > 0 && static_cast<size_t>(length) < size ? 1 : 0;
}

int SCA_TezParseProcessStatus(const char* text, tagSCA_TEZ_PROCESS_STATUS* status,
                              uint32_t* badToken) {
    uint32_t failed = 0;
    if (badToken == nullptr) {
        badToken = &failed;
    }
    *badToken = 1;
    if (text == nullptr) {
        return 0;
    }
    *status = tagSCA_TEZ_PROCESS_STATUS{};
    uint32_t* const counts[] = {&status->ProcessId, &status->Status, &status->RepStatus,
                                &status->InstanceCount};
    uint32_t* const tail[] = {&status->Errors, &status->Warnings};
    char token[kTokenSize];
    uint32_t position = 0;
    for (uint32_t* count : counts) {
        if (!SCA_GetToken1(text, &position, token, sizeof(token)) || !ReadNumber(token, count)) {
            return 0;
        }
        ++*badToken;
    }
    for (uint32_t i = 0; i < SCA_TEZ_STATUS_MEASURES; ++i) {
        if (!SCA_GetToken1(text, &position, token, sizeof(token)) ||
            !ReadMeasure(token, i, status)) {
            return 0;
        }
        ++*badToken;
    }
    for (uint32_t* count : tail) {
        if (!SCA_GetToken1(text, &position, token, sizeof(token)) || !ReadNumber(token, count)) {
            return 0;
        }
        ++*badToken;
    }
    // An eleventh token makes the whole text invalid.
    if (SCA_GetToken1(text, &position, token, sizeof(token))) {
        return 0;
    }
    *badToken = 0;
    return 1;
}

int SCA_TezAddProcessStatusField(SCA_ConfigObj* object, const char* name,
                                 const tagSCA_TEZ_PROCESS_STATUS& status) {
    char text[SCA_TEZ_STATUS_TOKENS * kTokenSize];
    return object != nullptr && name != nullptr &&
                   SCA_TezFormatProcessStatus(status, text, sizeof(text)) &&
                   object->AddField(name, text)
               ? 1
               : 0;
}

int SCA_TezReadProcessStatusField(const SCA_Field* field, char* name, size_t size,
                                  tagSCA_TEZ_PROCESS_STATUS* status, uint32_t* badToken) {
    // Parsed into a local copy, so *status is left untouched on any failure.
    tagSCA_TEZ_PROCESS_STATUS read;
    if (badToken != nullptr) {
        *badToken = 1;
    }
    // Object fields are rejected; only a plain value field holds status text.
    if (field == nullptr || name == nullptr || size == 0 || status == nullptr ||
        field->IsObject() || !SCA_TezParseProcessStatus(field->GetValue(), &read, badToken)) {
        return 0;
    }
    // The name is truncated to size.
    SCA_StrnCpy(name, field->GetName(), size);
    *status = read;
    return 1;
}

std::string SCA_TezProcessStatusSchema() {
    // The run-state and status numbers come from the constants, so the table follows their values.
    return "| token | meaning |\n|---|---|\n"
           "| process id | the id of the program's record in the process monitor: a running "
           "number from 1, never given again while the monitor runs (not a system process id); "
           "the id GetMonitorProcess, GetMonitorProcessCounterList and the process window take |\n"
           "| status | the record's run state (see Run states): " +
           std::to_string(SCA_PROCESS_RUNNING) +
           " (running) while an instance of the program runs; the record leaves the list when "
           "its last instance ends |\n"
           "| report status | the worst status of the process rules that hold (see Statuses), " +
           std::to_string(SCA_REP_STATUS_MESSAGE) +
           " when none does |\n"
           "| instances | running instances of the program |\n"
           "| CPU | processor use of all instances in percent of the whole computer (all its "
           "processors together): one busy thread on 8 processors is 12.5 |\n"
           "| memory | resident memory of all instances in bytes (the resident pages of "
           "/proc/PID/statm) |\n"
           "| threads | threads of all instances |\n"
           "| handles | open file descriptors of all instances |\n"
           "| errors | errors counted |\n"
           "| warnings | warnings counted |\n";
}

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// What a counter type measures on Linux, in a line of the protocol reference: said of the
// metric and the source that the source table gives the type, so that the text moves with
// where the value comes from. A type without a source says that it never has a value.
class SCA_PerfCounterDoc {
public:
    static std::string Definition(uint32_t type);
};

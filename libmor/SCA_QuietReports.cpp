// SPDX-License-Identifier: MIT
#include "libmor/SCA_QuietReports.h"

namespace {

// Counts the live scopes on each thread separately, so one thread's scope never silences another
// thread's reports.
thread_local int t_QuietScopes = 0;

} // namespace

SCA_QuietReports::SCA_QuietReports() {
    ++t_QuietScopes;
}

SCA_QuietReports::~SCA_QuietReports() {
    --t_QuietScopes;
}

bool SCA_QuietReports::IsActive() {
    return t_QuietScopes > 0;
}

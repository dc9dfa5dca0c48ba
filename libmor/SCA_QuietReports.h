// SPDX-License-Identifier: MIT
#pragma once

// Keeps what its thread reports from the error callback for as long as it lives: for a call
// whose caller tells its failure in words of its own, so that one failure is told once. The
// reports of other threads go on as before. Scopes nest.
class SCA_QuietReports {
public:
    SCA_QuietReports();
    ~SCA_QuietReports();
    SCA_QuietReports(const SCA_QuietReports&) = delete;
    SCA_QuietReports& operator=(const SCA_QuietReports&) = delete;

    // Whether the calling thread's reports are kept back now.
    static bool IsActive();
};

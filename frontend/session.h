// One run of bl8: the machine the options describe, the reader on it, the script, trace and report.
#pragma once

#include "frontend/options.h"

namespace frontend {

inline constexpr int kUsageErrorStatus = 2;

// Returns the process exit status: the program's own code, 2 for a usage error, 3 when a headless
// script ended while the program still ran.
int RunSession(const Options& options);

}  // namespace frontend

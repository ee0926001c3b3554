// The one place every failure ends: the mailbox in the BIOS data area, then either the fatal end with a
// two-line console message or the recovery that frees what the failed operation took and flashes the bar.
#pragma once

#include <cstdint>

#include "core/error_codes.h"
#include "core/status.h"
#include "platform/platform.h"

enum class ErrorClass : uint8_t { NoMemory, ArchiveFault, ProgramFault, Recoverable };


ErrorClass ClassifyError(ErrorCode code);

// Success returns at once. A fatal failure ends the program with exit code 1. A recoverable one returns
// success after the recovery, and the caller gives up what it was doing.
Status ReportOutcome(Status outcome);

void InstallCriticalErrorHandler();
void RestoreCriticalErrorHandler();
// INT 24h: DOS calls it on a critical disk error inside a DOS call.
void CriticalErrorHandler(platform::Registers& registers);

// The two console strings of each fatal class, in code page 437, each ending in "$".
struct FatalMessage {
  const char* first;
  const char* second;
};
FatalMessage FatalMessageFor(ErrorClass error_class);

void ResetErrorReporterState();

#include "reader/error_reporter.h"

#include "core/memory_arena.h"
#include "display/adapter.h"
#include "input/pointer_motion.h"
#include "ui/pointer_sprite.h"
#include "ui/selection_bar.h"
#include "reader/program.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/interrupt_vectors.h"

namespace {

constexpr uint8_t kCriticalErrorInterrupt = 0x24;
constexpr uint8_t kFatalExitCode = 1;
// INT 24h answer that makes the interrupted DOS call fail.
constexpr uint8_t kCriticalAnswerFail = 3;
constexpr int kFlashInversions = 8;
constexpr uint16_t kFlashFrames = 4;

platform::FarPtr SavedInt24Vector;
// A critical error met while the magazine loads, to be reported once DOS has returned: DOS must not be
// asked to end the program from inside its own critical-error call.
bool CriticalErrorPending;

// Code page 437: 0x82 é, 0x94 ö, 0xA0 á, 0xA1 í, 0xA2 ó.
const char kNoMemoryFirst[] = "BL8.EXE: Nincs el\x82g mem\xA2ria az elindul\xA0shoz\r\n$";
const char kArchiveFaultFirst[] = "Az BL8.EXE file hib\xA0s vagy nem el\x82rhet\x94.\r\n$";
const char kArchiveFaultSecond[] = "Keresd fel a Brass Lantern legk\x94zelebbi terjeszt\x94j\x82t!\r\n$";
const char kProgramFaultFirst[] = "BL8.EXE: Programhiba t\x94rt\x82nt, ha tudod, jelezd a k\x82sz\xA1t\x94knek\r$";
const char kLoneCarriageReturn[] = "\r$";

void WriteMailbox(ErrorCode code) {
  const uint16_t magnitude = static_cast<uint16_t>(code < 0 ? -code : code);
  platform::PokeByte(bios::kDataSegment, bios::kMailbox + 0, 'B');
  platform::PokeByte(bios::kDataSegment, bios::kMailbox + 1, 'L');
  platform::PokeByte(bios::kDataSegment, bios::kMailbox + 2, '!');
  platform::PokeByte(bios::kDataSegment, bios::kMailbox + 3, ' ');
  platform::PokeWord(bios::kDataSegment, bios::kMailbox + 4, magnitude);
}

[[noreturn]] void EndFatally(ErrorClass error_class) {
  Shutdown();
  const FatalMessage message = FatalMessageFor(error_class);
  dos::PrintString(message.first);
  dos::PrintString(message.second);
  dos::Terminate(kFatalExitCode);
}

}  // namespace

ErrorClass ClassifyError(ErrorCode code) {
  struct FatalCode {
    ErrorCode code;
    ErrorClass error_class;
  };
  // Every code not listed is recovered from.
  constexpr FatalCode kFatalCodes[] = {
      {kNoMemory, ErrorClass::NoMemory},
      {kIconsNotFound, ErrorClass::ArchiveFault},
      {kIconsUnreadable, ErrorClass::ArchiveFault},
      {kFontNotFound, ErrorClass::ArchiveFault},
      {kFontUnreadable, ErrorClass::ArchiveFault},
      {kMenuNotReadable, ErrorClass::ArchiveFault},
      {kMenuReadFailed, ErrorClass::ArchiveFault},
      {kReservedArchiveFault, ErrorClass::ArchiveFault},
      {kArchiveUnreadable, ErrorClass::ArchiveFault},
      {kReservedProgramFault2, ErrorClass::ProgramFault},
      {kReservedProgramFault14, ErrorClass::ProgramFault},
      {kVideoSpeedFailed, ErrorClass::ProgramFault},
      {kUnspecifiedFault, ErrorClass::ProgramFault},
  };
  for (const FatalCode& fatal : kFatalCodes) {
    if (fatal.code == code) return fatal.error_class;
  }
  return ErrorClass::Recoverable;
}

FatalMessage FatalMessageFor(ErrorClass error_class) {
  switch (error_class) {
    case ErrorClass::NoMemory:
      return {kNoMemoryFirst, kLoneCarriageReturn};
    case ErrorClass::ProgramFault:
      return {kProgramFaultFirst, kLoneCarriageReturn};
    case ErrorClass::ArchiveFault:
    case ErrorClass::Recoverable:
      break;
  }
  return {kArchiveFaultFirst, kArchiveFaultSecond};
}

Status ReportOutcome(Status outcome) {
  if (outcome.ok()) return outcome;
  // The failing DOS call's caller reports its own code; the cause was the critical error.
  if (CriticalErrorPending) {
    CriticalErrorPending = false;
    outcome.code = kCriticalDiskError;
  }
  WriteMailbox(outcome.code);
  const ErrorClass error_class = ClassifyError(outcome.code);
  if (error_class != ErrorClass::Recoverable) EndFatally(error_class);
  // Before the mark there is no page to return to: a disk that fails while the magazine loads is as
  // fatal as a damaged file.
  if (ArenaMark == 0) EndFatally(ErrorClass::ArchiveFault);
  RestoreArenaMark();
  ErasePointer();
  SavePointerPosition();
  // Eight inversions: the bar ends as it began.
  for (int flash = 0; flash < kFlashInversions; ++flash) {
    InvertBar(CurrentBar);
    WaitFrames(kFlashFrames);
  }
  RestorePointerPosition();
  return Status::Ok();
}

void InstallCriticalErrorHandler() {
  const platform::FarPtr handler = platform::HandlerAddress(&CriticalErrorHandler);
  SavedInt24Vector = vectors::Swap(kCriticalErrorInterrupt, handler);
}

void RestoreCriticalErrorHandler() {
  vectors::Restore(kCriticalErrorInterrupt, SavedInt24Vector);
}

void CriticalErrorHandler(platform::Registers& registers) {
  // While the magazine loads the report ends the program, which must wait until DOS has returned: the
  // failed call's caller hands its failure to the reporter, which then reports this one.
  if (ArenaMark == 0) {
    CriticalErrorPending = true;
  } else {
    (void)ReportOutcome(Status::Fail(kCriticalDiskError));
  }
  // DOS 3.1 and later fail the interrupted call on this answer; its caller then gives up in turn.
  registers.set_al(kCriticalAnswerFail);
}

void ResetErrorReporterState() {
  SavedInt24Vector = platform::FarPtr{0, 0};
  CriticalErrorPending = false;
}

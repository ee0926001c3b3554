// The one failure the DOS start-up meets before the program runs: DOS loaded the image into a block too
// small for the variables and the stack behind it. The reader's own memory check would say the same, but
// it needs those variables, so the start-up says it here and ends as that check would.
#include "reader/error_reporter.h"
#include "platform/dos/real_mode_entry.h"
#include "platform/dos_services.h"

namespace {
constexpr uint8_t kFatalExitCode = 1;
}  // namespace

extern "C" void bl8_end_without_room() {
  const FatalMessage message = FatalMessageFor(ErrorClass::NoMemory);
  dos::PrintString(message.first);
  dos::PrintString(message.second);
  dos::Terminate(kFatalExitCode);
}

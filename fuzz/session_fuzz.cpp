// A whole session on the sample issue: the input bytes become a short input script (mouse, keys, waits),
// played from the moment start-up ended, on each display card in turn by the first byte. At every frame
// the pointer stays on the screen and the arena inside the program's memory; when the program ends by
// itself, it has given back the vectors and the video mode, left the arena at its mark after a quit from
// the menu, and written nothing beyond its memory. The PC and the reader's variables are put back to the
// state after start-up for every input. BL8_FUZZ_ISSUE names another issue than the sample.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "core/memory_arena.h"
#include "frontend/headless/script_player.h"
#include "frontend/script.h"
#include "fuzz/reader_state.h"
#include "platform/dos_services.h"
#include "reader/program.h"
#include "reader/title_text.h"
#include "tests/support/session_checks.h"
#include "tests/support/virtual_pc.h"

namespace {

constexpr uint32_t kMaxFrames = 120;

struct StartedPc {
  std::unique_ptr<testing_support::VirtualPc> vpc;
  std::unique_ptr<testing_support::SessionChecks> checks;
  fuzzing::ReaderState reader;
};

std::string IssuePath() {
  const char* chosen = std::getenv("BL8_FUZZ_ISSUE");
  return chosen ? chosen : BL8_DEFAULT_ISSUE;
}

// The PC with the reader started on it, as the program is when its main loop begins.
StartedPc& Started(const char* adapter) {
  static std::map<std::string, StartedPc> started;
  StartedPc& s = started[adapter];
  if (!s.vpc) {
    machine::MachineConfig config;
    config.adapter = adapter;
    config.memory_kb = 600;  // so there is memory beyond the program's to watch
    config.program_path = IssuePath();
    s.vpc = std::make_unique<testing_support::VirtualPc>(config);
    s.checks = std::make_unique<testing_support::SessionChecks>(s.vpc->pc());
    const int status = s.vpc->Run([] {
      dos::PrintString(TitleText);
      StartUp();
      TakeArenaMark();
    });
    if (status != machine::Machine::kReturned) {
      std::fprintf(stderr, "the issue %s does not start (status %d)\n", IssuePath().c_str(), status);
      std::abort();
    }
    s.vpc->TakeSnapshot();
    s.reader = fuzzing::SaveReaderState();
  }
  s.vpc->Restore();
  fuzzing::RestoreReaderState(s.reader);
  return s;
}

void Fail(const std::string& what, const std::string& script) {
  std::fprintf(stderr, "session_fuzz: %s\nscript:\n%s", what.c_str(), script.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kCards[] = {"vga", "ega", "cga", "hercules"};
  StartedPc& s = Started(kCards[data[0] % 4]);
  machine::Machine& pc = s.vpc->pc();
  const std::string text = testing_support::ScriptFromBytes(data + 1, size - 1, kMaxFrames);
  auto parsed = frontend::ParseScript(text, "fuzz");
  if (!std::holds_alternative<frontend::Script>(parsed)) Fail(std::get<frontend::ScriptError>(parsed).message, text);
  frontend::ScriptPlayer player(pc, std::get<frontend::Script>(std::move(parsed)), "");
  pc.SetFrameHook([&](uint64_t frame) {
    const std::string wrong = s.checks->AtFrame();
    if (!wrong.empty()) Fail(wrong, text);
    player.OnFrame(frame);
  });
  const int status = s.vpc->Run([] {
    MainLoop();
    Shutdown();
    dos::Terminate(kExitQuit);
  });
  pc.SetFrameHook(nullptr);
  std::string wrong = s.checks->AtExit(pc, status);
  if (wrong.empty()) wrong = s.checks->MemoryAbove(pc);
  if (!wrong.empty()) Fail(wrong + " (status " + std::to_string(status) + ")", text);
  return 0;
}

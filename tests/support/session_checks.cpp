/*
 * Turns fuzz bytes into an input script and checks what must hold during a session.
 * ScriptFromBytes reads the bytes two at a time, as an opcode and an argument, caps the waiting it
 * generates and appends a fixed ending. SessionChecks records the three vectors in kVectors, the
 * video mode byte, the end of the program's memory and the RAM above it when constructed. AtFrame
 * and MemoryAbove then compare live state with that record during the run, and AtExit does so
 * after it.
 */
#include "tests/support/session_checks.h"

#include <cstring>

#include "core/memory_arena.h"
#include "core/view_state.h"
#include "input/pointer_motion.h"
#include "machine/bios_data_area.h"

namespace testing_support {

namespace {
// Keys a reader uses, and two it does not.
const char* const kKeys[] = {"esc", "space", "enter", "up", "down", "left", "right", "alt", "ctrl", "0x1e"};
constexpr uint8_t kVectors[3] = {0x09, 0x10, 0x24};
// Offset of the PSP word that the constructor multiplies by 16 to get above_program_.
constexpr uint16_t kPspTopOfMemory = 2;
}  // namespace

std::string ScriptFromBytes(const uint8_t* data, size_t size, uint32_t max_frames) {
  std::string script;
  uint32_t frames = 0;
  // i + 1 < size drops a trailing odd byte; the frame cap is checked before each pair, so the last
  // wait can overshoot max_frames by up to 63 frames.
  for (size_t i = 0; i + 1 < size && frames < max_frames; i += 2) {
    const uint8_t op = data[i];
    const uint8_t arg = data[i + 1];
    // The low three bits choose the action, so two of the eight opcodes are waits; case 2 reuses
    // the upper bits.
    switch (op % 8) {
      case 0:
      case 1: {
        // Waits of 1 to 64 frames, e.g. arg 200 gives 1 + 8 = 9.
        const uint32_t wait = 1 + arg % 64;
        script += "wait " + std::to_string(wait) + "\n";
        frames += wait;
        break;
      }
      case 2:
        // Both deltas are signed: x comes from arg, and y from op's signed value divided by 8,
        // truncating toward zero; e.g. op 0xFA (-6) gives y 0, and op 0x82 (-126) gives -15.
        script += "mouse move " + std::to_string(static_cast<int8_t>(arg)) + " " +
                  std::to_string(static_cast<int8_t>(op) / 8) + "\n";
        break;
      case 3:
        script += arg & 1 ? "mouse down\n" : "mouse up\n";
        break;
      case 4:
        // arg % 10 reaches all ten keys, including the two the reader does not use.
        script += std::string("tap ") + kKeys[arg % 10] + "\n";
        break;
      case 5:
        // Bit 7 chooses release or press, and the low seven bits choose the key.
        script += std::string(arg & 0x80 ? "key up " : "key down ") + kKeys[(arg & 0x7F) % 10] + "\n";
        break;
      case 6: {
        script += "wait 1\n";
        ++frames;
        break;
      }
      default:
        // A horizontal jump from -512 to 508 in steps of 4.
        script += "mouse move " + std::to_string(static_cast<int>(arg) * 4 - 512) + " 0\n";
        break;
    }
  }
  // Let go of everything and ask to quit; an opening still under way ends the run unfinished.
  script += "mouse up\nkey up space\nkey up enter\nkey up esc\nwait 20\nkey down esc\nwait 10\n";
  return script;
}

SessionChecks::SessionChecks(machine::Machine& pc) {
  for (int v = 0; v < 3; ++v) vectors_[v] = pc.Vector(kVectors[v]);
  video_mode_ = pc.InspectByte(machine::Linear(machine::bda::kSegment, machine::bda::kVideoMode));
  // The PSP word times 16 gives the linear address just past the program's memory.
  above_program_ = static_cast<uint32_t>(pc.InspectWord(machine::Linear(machine::Machine::kPspSegment, kPspTopOfMemory))) * 16;
  // RAM is copied up to the video window only when the program's memory ends below it; otherwise
  // above_ stays empty and MemoryAbove reports nothing.
  if (above_program_ < machine::Machine::kVideoWindowStart) {
    above_.assign(pc.Ram() + above_program_, pc.Ram() + machine::Machine::kVideoWindowStart);
  }
}

std::string SessionChecks::AtFrame() const {
  // Pointer, ArenaTop, ArenaNext, ArenaMark and ViewMode come from the included reader headers,
  // not from pc.
  if (Pointer.x < kPointerMinX || Pointer.x > kPointerMaxX || Pointer.y < kPointerMinY || Pointer.y > kPointerMaxY) {
    return "the pointer left the screen: " + std::to_string(Pointer.x) + "," + std::to_string(Pointer.y);
  }
  // An ArenaTop of 0 skips the test; otherwise the next allocation must not pass the top, and the
  // top in paragraphs must not pass above_program_.
  if (ArenaTop != 0 && (ArenaNext > ArenaTop || static_cast<uint32_t>(ArenaTop) * 16 > above_program_)) {
    return "the arena runs past the program's memory";
  }
  return "";
}

std::string SessionChecks::MemoryAbove(machine::Machine& pc) const {
  // memcmp decides the common case; only on a mismatch is the first differing byte found for the
  // message.
  if (above_.empty() || std::memcmp(pc.Ram() + above_program_, above_.data(), above_.size()) == 0) return "";
  for (size_t i = 0; i < above_.size(); ++i) {
    if (pc.Ram()[above_program_ + i] != above_[i]) {
      return "a write beyond the program's memory at linear " + std::to_string(above_program_ + i);
    }
  }
  return "";
}

std::string SessionChecks::AtExit(const machine::Machine& pc, int status) const {
  // Statuses other than 0, 1 and 7 skip every check.
  if (status != 0 && status != 1 && status != 7) return "";
  for (int v = 0; v < 3; ++v) {
    const machine::FarPtr now = pc.Vector(kVectors[v]);
    if (now.segment != vectors_[v].segment || now.offset != vectors_[v].offset) {
      return "vector " + std::to_string(kVectors[v]) + " not given back";
    }
  }
  if (pc.InspectByte(machine::Linear(machine::bda::kSegment, machine::bda::kVideoMode)) != video_mode_) {
    return "the video mode not given back";
  }
  // Only a status-0 quit from the menu view requires the arena to be back at its mark.
  if (status == 0 && ViewMode == View::Menu && ArenaNext != ArenaMark) return "quit with the arena above its mark";
  return "";
}

}  // namespace testing_support

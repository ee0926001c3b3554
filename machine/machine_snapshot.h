// A virtual PC put back in microseconds: all the machine holds (memory, the display card, DOS's files, the
// keyboard controller, the mouse, the interrupt controller and the clock), taken once and restored before
// every input of a fuzzer, or before every run of a test that starts many runs from the same point.
// The program's own state on the host is not in it; see the reader's state snapshot for that.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "machine/dos.h"
#include "machine/keyboard_controller.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "machine/video_card.h"

namespace machine {

class MachineSnapshot {
 private:
  friend class Machine;

  std::vector<uint8_t> ram_;
  std::unique_ptr<VideoCard> card_;
  Dos::State dos_;
  std::unique_ptr<KeyboardController> keyboard_;
  std::optional<MouseDriver> mouse_;
  std::vector<std::pair<uint32_t, Machine::RomHandler>> handlers_;
  std::vector<platform::InterruptHandler> program_handlers_;
  bool interrupt_flag_ = true;
  uint8_t pending_irqs_ = 0;
  uint8_t in_service_irqs_ = 0;
  uint8_t irq_mask_ = 0;
  uint64_t now_ns_ = 0;
  uint64_t frame_ = 0;
  uint64_t next_tick_ns_ = 0;
};

}  // namespace machine

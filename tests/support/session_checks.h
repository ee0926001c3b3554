// A person at the keyboard and mouse made of bytes, and what must hold at every frame of the reader's run
// whatever they do: for the session fuzz target and the soak. The actions are written in the input script
// language, so any failure is a script that bl8 --headless replays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace testing_support {

// One action for every two bytes (waits, mouse moves and buttons, key taps and holds), up to `max_frames`
// frames of waiting in all; an Esc held at the end lets the program end by itself where it can.
std::string ScriptFromBytes(const uint8_t* data, size_t size, uint32_t max_frames);

// What must hold of a PC running the reader. Take it at power-on; Check at every frame boundary and once
// after the run; each returns what is wrong, or an empty string.
class SessionChecks {
 public:
  explicit SessionChecks(machine::Machine& pc);
  // Pointer on the screen; arena inside the program's memory.
  std::string AtFrame() const;
  // No byte beyond the program's memory written (up to the video window).
  std::string MemoryAbove(machine::Machine& pc) const;
  // Once the program has ended by itself (exit status 0, 1 or 7): vectors and video mode given back, and
  // after a quit from the menu the arena at its mark.
  std::string AtExit(const machine::Machine& pc, int status) const;

 private:
  machine::FarPtr vectors_[3];
  uint8_t video_mode_ = 0;
  uint32_t above_program_ = 0;  // the first byte beyond the program's memory
  std::vector<uint8_t> above_;  // what lies there up to the video window at power-on
};

}  // namespace testing_support

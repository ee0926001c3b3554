// Writes what was done to the virtual PC's keyboard and mouse as an input script, so that a session can be
// replayed headless to the same frames: each line carries the frame at which it took effect.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/input_event.h"
#include "frontend/script.h"

namespace frontend {

class Recorder {
 public:
  // `header` goes first, as comment lines (say how to replay).
  explicit Recorder(const std::string& header = "");

  // Frames never go back; frame 0 is before the program starts.
  void Event(uint64_t frame, const InputEvent& event);
  // A command of a script being played, as it was carried out (shots are not input and are left out).
  void Command(uint64_t frame, const ScriptCommand& command);
  // Closes the script with the wait up to `end_frame`, the frame at which the replay should stop.
  void Finish(uint64_t end_frame);

  const std::string& Text() const { return text_; }
  bool Save(const std::string& path, std::string& error) const;

 private:
  void At(uint64_t frame);
  void Line(uint64_t frame, const std::string& line);
  void Move(uint64_t frame, int dx, int dy);
  void FlushMove();

  std::string text_;
  uint64_t frame_ = 0;  // the frame the lines written so far reach
  bool move_pending_ = false;
  int move_dx_ = 0, move_dy_ = 0;
};

// The script's name of a make code: esc, space, ... where the language has one, else 0xNN.
std::string KeyNameOf(uint8_t make_code);

}  // namespace frontend

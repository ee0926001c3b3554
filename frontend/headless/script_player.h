// Plays an input script against the machine frame by frame; ends the run with status 3 when the script
// and its final wait are over while the program still runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/script.h"

namespace machine {
class Machine;
}

namespace frontend {

inline constexpr int kScriptEndedStatus = 3;

class ScriptPlayer {
 public:
  ScriptPlayer(machine::Machine& machine, Script script, std::string shots_dir);

  // Commands before the first wait take effect before the program starts.
  void Start();
  void OnFrame(uint64_t frame);
  bool Finished() const { return next_ >= script_.commands.size(); }
  // A message when a command could not be carried out (a shot that could not be written).
  const std::string& Error() const { return error_; }
  // In a window the person takes over when the script is done, instead of the run ending.
  void KeepRunningAfterEnd() { end_run_ = false; }
  // Told of every command carried out, with its frame (0 before the program starts), for --record.
  using Observer = std::function<void(uint64_t frame, const ScriptCommand& command)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  // Runs commands up to the next wait; false when the script is over.
  void RunDue(uint64_t frame);
  void Execute(const ScriptCommand& command);
  // Writes the displayed frame at the card's native resolution as DIR/NAME.png.
  void Shoot(const ScriptCommand& command);

  machine::Machine& machine_;
  Script script_;
  std::string shots_dir_;
  std::vector<uint8_t> pending_releases_;
  size_t next_ = 0;
  uint64_t due_frame_ = 0;
  std::string error_;
  bool end_run_ = true;
  Observer observer_;
};

}  // namespace frontend

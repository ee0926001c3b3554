/*
 * Runs a Script's commands against the machine as frames go by. A wait moves the due frame
 * forward, and every other command runs as soon as the frame reaches it. Start runs what comes
 * before the first wait at frame 0. Each OnFrame then releases the keys of the last frame's taps,
 * runs what is due and, once the script and its last wait are over, ends the machine with
 * kScriptEndedStatus. Taps send a key now and queue its release; shots render the card's frame to
 * a PNG.
 */
#include "frontend/headless/script_player.h"

#include <filesystem>

#include "frontend/input_event.h"
#include "frontend/png_writer.h"
#include "machine/machine.h"

namespace frontend {

ScriptPlayer::ScriptPlayer(machine::Machine& machine, Script script, std::string shots_dir)
    : machine_(machine), script_(std::move(script)), shots_dir_(std::move(shots_dir)) {}

void ScriptPlayer::Start() { RunDue(0); }

void ScriptPlayer::OnFrame(uint64_t frame) {
  // A tap's key goes up one frame after it went down.
  for (uint8_t code : pending_releases_) ApplyInput(machine_, KeyByte(static_cast<uint8_t>(code | 0x80)));
  pending_releases_.clear();
  RunDue(frame);
  // due_frame_ must be reached too, so a trailing wait still delays the exit: after "wait 5, tap,
  // wait 10" the tap goes at frame 5 and the run ends at frame 15.
  if (end_run_ && Finished() && frame >= due_frame_) machine_.Exit(kScriptEndedStatus);
}

void ScriptPlayer::RunDue(uint64_t frame) {
  // due_frame_ is the sum of all waits read so far, counted from frame 0 and not from the frame a
  // wait was read on. A frame that comes late runs every overdue command in one go.
  while (next_ < script_.commands.size() && frame >= due_frame_) {
    const ScriptCommand& c = script_.commands[next_++];
    if (c.kind == ScriptCommand::Kind::kWait) {
      due_frame_ += c.frames;
    } else {
      Execute(c);
      // The observer hears of every command except waits.
      if (observer_) observer_(frame, c);
    }
  }
}

void ScriptPlayer::Execute(const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::kKeyDown:
      ApplyInput(machine_, KeyByte(command.scan_code));
      break;
    case ScriptCommand::Kind::kKeyUp:
      ApplyInput(machine_, KeyByte(static_cast<uint8_t>(command.scan_code | 0x80)));
      break;
    case ScriptCommand::Kind::kTap:
      ApplyInput(machine_, KeyByte(command.scan_code));
      pending_releases_.push_back(command.scan_code);
      break;
    case ScriptCommand::Kind::kMouseMove:
      ApplyInput(machine_, MouseMove(command.dx, command.dy));
      break;
    case ScriptCommand::Kind::kMouseDown:
    case ScriptCommand::Kind::kMouseUp:
      ApplyInput(machine_, MouseButton(command.kind == ScriptCommand::Kind::kMouseDown));
      break;
    case ScriptCommand::Kind::kShot:
      Shoot(command);
      break;
    case ScriptCommand::Kind::kWait:
      break;
  }
}

void ScriptPlayer::Shoot(const ScriptCommand& command) {
  if (shots_dir_.empty()) {
    // The failure is kept in error_ and playback goes on; a later failing shot replaces the
    // message.
    error_ = "line " + std::to_string(command.line) + ": shot " + command.name + " needs --shots DIR";
    return;
  }
  machine::Frame frame;
  machine_.Card().Render(frame);
  std::error_code ignored;
  // A failure here is ignored; WritePng then fails and reports it.
  std::filesystem::create_directories(shots_dir_, ignored);
  std::string error;
  if (!WritePng(shots_dir_ + "/" + command.name + ".png", frame.width, frame.height, frame.rgba.data(), error)) {
    error_ = error;
  }
}

}  // namespace frontend

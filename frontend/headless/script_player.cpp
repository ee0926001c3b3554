#include "frontend/headless/script_player.h"

#include "machine/machine.h"

namespace frontend {

ScriptPlayer::ScriptPlayer(machine::Machine& machine, Script script, std::string shots_dir)
    : machine_(machine), script_(std::move(script)), shots_dir_(std::move(shots_dir)) {}

void ScriptPlayer::Start() { RunDue(0); }

void ScriptPlayer::OnFrame(uint64_t frame) {
  RunDue(frame);
  if (Finished() && frame >= due_frame_) machine_.Exit(kScriptEndedStatus);
}

void ScriptPlayer::RunDue(uint64_t frame) {
  while (next_ < script_.commands.size() && frame >= due_frame_) {
    const ScriptCommand& c = script_.commands[next_++];
    if (c.kind == ScriptCommand::Kind::kWait) {
      due_frame_ += c.frames;
    } else {
      Execute(c);
    }
  }
}

void ScriptPlayer::Execute(const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::kWait:
    case ScriptCommand::Kind::kKeyDown:
    case ScriptCommand::Kind::kKeyUp:
    case ScriptCommand::Kind::kTap:
    case ScriptCommand::Kind::kMouseMove:
    case ScriptCommand::Kind::kMouseDown:
    case ScriptCommand::Kind::kMouseUp:
    case ScriptCommand::Kind::kShot:
      break;
  }
}

}  // namespace frontend

/*
 * Turns keyboard and mouse input, and played script commands, into script text, writing a wait
 * line each time the frame advances. Mouse moves of one frame are summed and held back until
 * another line, a later frame or Finish writes them. Finish ends with a last wait, and Save writes
 * the text out.
 */
#include "frontend/recorder.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace frontend {

namespace {

constexpr const char* kNamedKeys[] = {"esc", "space", "enter", "up", "down", "left", "right", "alt", "ctrl"};

std::string Hex(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

// The range a script's mouse move accepts, so a summed move still parses back.
bool FitsMickeys(long value) { return value >= -32768 && value <= 32767; }

}  // namespace

std::string KeyNameOf(uint8_t make_code) {
  // The parser's own table decides, so a name written here always reads back as the same code.
  for (const char* name : kNamedKeys) {
    if (ScanCodeOfKey(name) == make_code) return name;
  }
  return Hex(make_code);
}

Recorder::Recorder(const std::string& header) {
  std::istringstream lines(header);
  // Each header line becomes a comment line; an empty header adds nothing.
  for (std::string line; std::getline(lines, line);) text_ += "# " + line + "\n";
}

void Recorder::At(uint64_t frame) {
  // A frame at or before the one reached writes nothing, so the events of one frame share one
  // wait.
  if (frame <= frame_) return;
  FlushMove();
  // From frame 3, an event at frame 10 writes wait 7.
  text_ += "wait " + std::to_string(frame - frame_) + "\n";
  frame_ = frame;
}

void Recorder::Line(uint64_t frame, const std::string& line) {
  At(frame);
  FlushMove();
  text_ += line + "\n";
}

void Recorder::Move(uint64_t frame, int dx, int dy) {
  At(frame);
  // Moves of one frame add up in the driver's counters, so they are written as one.
  if (move_pending_ && FitsMickeys(static_cast<long>(move_dx_) + dx) &&
      FitsMickeys(static_cast<long>(move_dy_) + dy)) {
    move_dx_ += dx;
    move_dy_ += dy;
    return;
  }
  // A move that would leave the mickey range when summed starts a new pending move instead.
  FlushMove();
  move_pending_ = true;
  move_dx_ = dx;
  move_dy_ = dy;
}

void Recorder::FlushMove() {
  if (!move_pending_) return;
  move_pending_ = false;
  // Moves that sum to zero leave no line.
  if (move_dx_ == 0 && move_dy_ == 0) return;
  text_ += "mouse move " + std::to_string(move_dx_) + " " + std::to_string(move_dy_) + "\n";
}

void Recorder::Event(uint64_t frame, const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::kKeyByte:
      if (event.byte == 0xE0 || event.byte == 0x80) {
        // No key's break code: the 0xE0 prefix (or a stray 0x80) is sent as the byte it is.
        Line(frame, "key down " + Hex(event.byte));
      } else if (event.byte == 0) {
        // Zero is what ScanCodeOfKey returns for an unknown name, so it is kept only as a comment.
        Line(frame, "# byte " + Hex(event.byte) + " cannot be written as a script command");
      } else if (event.byte & 0x80) {
        // A break code names its make code, for example 0x81 becomes key up esc.
        Line(frame, "key up " + KeyNameOf(static_cast<uint8_t>(event.byte & 0x7F)));
      } else {
        Line(frame, "key down " + KeyNameOf(event.byte));
      }
      break;
    case InputEvent::Kind::kMouseMove:
      Move(frame, event.dx, event.dy);
      break;
    case InputEvent::Kind::kMouseButton:
      Line(frame, event.down ? "mouse down" : "mouse up");
      break;
  }
}

void Recorder::Command(uint64_t frame, const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::kKeyDown:
      Line(frame, "key down " + KeyNameOf(command.scan_code));
      break;
    case ScriptCommand::Kind::kKeyUp:
      Line(frame, "key up " + KeyNameOf(command.scan_code));
      break;
    case ScriptCommand::Kind::kTap:
      Line(frame, "tap " + KeyNameOf(command.scan_code));
      break;
    case ScriptCommand::Kind::kMouseMove:
      Move(frame, command.dx, command.dy);
      break;
    case ScriptCommand::Kind::kMouseDown:
    case ScriptCommand::Kind::kMouseUp:
      Line(frame, command.kind == ScriptCommand::Kind::kMouseDown ? "mouse down" : "mouse up");
      break;
    // A wait's gap reappears as the wait before the next line, since At measures frames itself.
    case ScriptCommand::Kind::kShot:
    case ScriptCommand::Kind::kWait:
      break;
  }
}

void Recorder::Finish(uint64_t end_frame) {
  FlushMove();
  // An end frame before the last line is raised to it, which gives wait 0.
  const uint64_t end = end_frame > frame_ ? end_frame : frame_;
  text_ += "wait " + std::to_string(end - frame_) + "\n";
  frame_ = end;
}

bool Recorder::Save(const std::string& path, std::string& error) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text_;
  file.close();
  if (!file) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace frontend

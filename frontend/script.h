// Input scripts: one command a line, "#" starts a comment, time counted in frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace frontend {

struct ScriptCommand {
  enum class Kind { kWait, kKeyDown, kKeyUp, kTap, kMouseMove, kMouseDown, kMouseUp, kShot };
  Kind kind;
  int line = 0;
  uint32_t frames = 0;   // wait
  uint8_t scan_code = 0; // key down/up, tap: the make code (0x80 added for the break); key down also
                         // sends a byte from 0x80 up as it is
  int dx = 0, dy = 0;    // mouse move, in mickeys
  std::string name;      // shot
};

struct Script {
  std::vector<ScriptCommand> commands;
};

struct ScriptError {
  std::string message;  // "FILE:LINE: what is wrong"
};

std::variant<Script, ScriptError> ParseScript(const std::string& text, const std::string& file_name);
std::variant<Script, ScriptError> LoadScript(const std::string& path);

// Scan code set 1 make code of a key name of the script language, or the byte 0xNN names; 0 when unknown.
uint8_t ScanCodeOfKey(std::string_view name);

}  // namespace frontend

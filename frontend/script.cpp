#include "frontend/script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace frontend {

namespace {

struct KeyName {
  const char* name;
  uint8_t make_code;
};

// Set 1 make codes; the cursor keys are those of the keypad block, which share the codes of the
// separate cursor block behind its 0xE0 prefix.
constexpr KeyName kKeyNames[] = {
    {"esc", 0x01},  {"space", 0x39}, {"enter", 0x1C}, {"up", 0x48},   {"down", 0x50},
    {"left", 0x4B}, {"right", 0x4D}, {"alt", 0x38},   {"ctrl", 0x1D},
};

bool ParseInt(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    begin += 2;
    base = 16;
  }
  auto [ptr, ec] = std::from_chars(begin, end, value, base);
  return ec == std::errc() && ptr == end && value >= low && value <= high;
}

bool ValidShotName(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return name != "." && name != "..";
}

// The words of a line, split at white space as a stream's >> does in the C locale. Views into the line: a
// string stream per line was most of a long script's reading.
void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  for (size_t at = line.find_first_not_of(kSpace); at != std::string_view::npos; at = line.find_first_not_of(kSpace, at)) {
    const size_t end = std::min(line.find_first_of(kSpace, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

// The line as a message may quote it: short, and with bytes that are not printable ASCII as \xNN.
std::string Quoted(const std::string& line) {
  constexpr size_t kMaxShown = 40;
  std::string shown;
  for (size_t i = 0; i < line.size() && i < kMaxShown; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      shown += hex;
    }
  }
  if (line.size() > kMaxShown) shown += "...";
  return shown;
}

}  // namespace

// A byte from 0x80 up (the 0xE0 prefix, say) is no make code, so it has no break code to send.
constexpr char kRawByteOnlyDown[] = "key up and tap take a make code below 0x80; 'key down 0xNN' sends any other byte as it is";

uint8_t ScanCodeOfKey(std::string_view name) {
  for (const KeyName& k : kKeyNames) {
    if (name == k.name) return k.make_code;
  }
  int64_t code = 0;
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X') && ParseInt(name, 1, 0xFF, code)) {
    return static_cast<uint8_t>(code);
  }
  return 0;
}

std::variant<Script, ScriptError> ParseScript(const std::string& text, const std::string& file_name) {
  Script script;
  std::vector<std::string_view> w;
  int line_number = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t newline = std::min(text.find('\n', start), text.size());
    std::string raw = text.substr(start, newline - start);
    start = newline + 1;
    ++line_number;
    const auto where = [&](const std::string& what) {
      return ScriptError{file_name + ":" + std::to_string(line_number) + ": " + what};
    };
    if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    SplitWords(raw, w);
    if (w.empty()) continue;

    ScriptCommand c{};
    c.line = line_number;
    int64_t n = 0;
    if (w[0] == "wait" && w.size() == 2) {
      if (!ParseInt(w[1], 0, 10'000'000, n)) return where("wait takes a number of frames");
      c.kind = ScriptCommand::Kind::kWait;
      c.frames = static_cast<uint32_t>(n);
    } else if (w[0] == "key" && w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
      c.kind = w[1] == "down" ? ScriptCommand::Kind::kKeyDown : ScriptCommand::Kind::kKeyUp;
      c.scan_code = ScanCodeOfKey(w[2]);
      if (!c.scan_code) return where("unknown key '" + std::string(w[2]) + "'");
      if (c.kind == ScriptCommand::Kind::kKeyUp && (c.scan_code & 0x80)) return where(kRawByteOnlyDown);
    } else if (w[0] == "tap" && w.size() == 2) {
      c.kind = ScriptCommand::Kind::kTap;
      c.scan_code = ScanCodeOfKey(w[1]);
      if (!c.scan_code) return where("unknown key '" + std::string(w[1]) + "'");
      if (c.scan_code & 0x80) return where(kRawByteOnlyDown);
    } else if (w[0] == "mouse" && w.size() == 4 && w[1] == "move") {
      int64_t dy = 0;
      if (!ParseInt(w[2], -32768, 32767, n) || !ParseInt(w[3], -32768, 32767, dy)) {
        return where("mouse move takes two numbers of mickeys");
      }
      c.kind = ScriptCommand::Kind::kMouseMove;
      c.dx = static_cast<int>(n);
      c.dy = static_cast<int>(dy);
    } else if (w[0] == "mouse" && w.size() == 2 && (w[1] == "down" || w[1] == "up")) {
      c.kind = w[1] == "down" ? ScriptCommand::Kind::kMouseDown : ScriptCommand::Kind::kMouseUp;
    } else if (w[0] == "shot" && w.size() == 2) {
      if (!ValidShotName(w[1])) return where("a shot name is letters, digits, '-', '_' and '.'");
      c.kind = ScriptCommand::Kind::kShot;
      c.name = std::string(w[1]);
    } else {
      return where("cannot read '" + Quoted(raw) + "'");
    }
    script.commands.push_back(c);
  }
  return script;
}

std::variant<Script, ScriptError> LoadScript(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return ScriptError{path + ": cannot be read"};
  std::ostringstream text;
  text << file.rdbuf();
  // A NUL never stands in a text: this is another kind of file given by mistake.
  if (text.str().find('\0') != std::string::npos) return ScriptError{path + ": is not a script (it holds binary bytes)"};
  return ParseScript(text.str(), path);
}

}  // namespace frontend

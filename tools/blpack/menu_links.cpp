#include "tools/blpack/menu_links.h"

#include <algorithm>
#include <cstdint>

#include "archive/archive_format.h"

namespace blpack {
namespace {

// The bytes of the reader's menu body that matter for links.
constexpr uint8_t kLinkMark = 0x60;
constexpr uint8_t kLineEnd = 0x0A;
constexpr uint8_t kPageBreak = 0x0C;
constexpr uint8_t kTextEnd = 0x1A;
constexpr uint8_t kRuleMark = 0x7E;
constexpr uint8_t kUnknown = 0xFF;  // an 8-bit byte of a DOS text, translated by a table blpack lacks

struct Character {
  uint8_t byte;
  int line;
};

// The menu as the text stream delivers it: the kind decided by the first line's end, CRs of a DOS text
// dropped, 8-bit bytes of an LF text moved down by 0x20; a NUL ends the text.
std::vector<Character> Delivered(std::string_view menu) {
  size_t at = 0;
  if (menu.substr(0, 4) == "WIDE") {
    const size_t end = menu.find('\n');
    at = end == std::string_view::npos ? menu.size() : end + 1;
  }
  const size_t first_end = menu.find_first_of("\r\n", at);
  const bool dos = first_end != std::string_view::npos && menu[first_end] == '\r';
  std::vector<Character> out;
  int line = 1 + static_cast<int>(std::count(menu.begin(), menu.begin() + static_cast<long>(at), '\n'));
  for (; at < menu.size(); ++at) {
    const auto byte = static_cast<uint8_t>(menu[at]);
    if (byte == 0) break;
    if (byte == '\r' && dos) continue;
    out.push_back({byte < 0x80 ? byte : dos ? kUnknown : static_cast<uint8_t>(byte - 0x20), line});
    if (byte == '\n') ++line;
  }
  return out;
}

// The menu body as the reader stores it, each byte with the menu file's line it came from. Page breaks
// that a full page adds are left out: they end a name just as the line end they replace does.
std::vector<Character> Body(const std::vector<Character>& text) {
  std::vector<Character> body;
  size_t at = 0;
  auto skip_line = [&] {
    while (at < text.size() && text[at++].byte != '\n') {
    }
  };
  skip_line();  // the title
  while (at < text.size() && text[at].byte != '@') ++at;
  skip_line();  // the preamble and the rest of the line with the first "@"
  while (at < text.size()) {
    const Character c = text[at++];
    if (c.byte == '@') {
      if (at == text.size() || text[at].byte == '\n') break;
      const uint8_t d = text[at++].byte;
      if (d == '-' || d == '~') {
        body.push_back({d == '-' ? kRuleMark : kPageBreak, c.line});
        skip_line();
      }
    } else if (c.byte == '\\') {
      body.push_back({kLinkMark, c.line});
    } else {
      body.push_back({c.byte == '\n' ? kLineEnd : c.byte, c.line});
    }
  }
  body.push_back({kTextEnd, 0});
  return body;
}

bool EndsName(uint8_t byte) { return archive_format::EndsName(byte); }

}  // namespace

std::vector<MenuLink> MenuLinks(std::string_view menu) {
  const std::vector<Character> body = Body(Delivered(menu));
  std::vector<MenuLink> links;
  for (size_t at = 0; at < body.size(); ++at) {
    if (body[at].byte != kLinkMark) continue;
    const int line = body[at].line;
    size_t p = at + 1;
    const bool alternatives = p < body.size() && body[p].byte == ':';
    if (alternatives) ++p;
    for (int n = 0; n < (alternatives ? 4 : 1); ++n) {
      std::string name;
      bool knowable = true;
      for (; p < body.size() && !EndsName(body[p].byte); ++p) {
        uint8_t b = body[p].byte;
        if (b == kUnknown) knowable = false;
        if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 0x20);
        name += static_cast<char>(b);
      }
      if (knowable) links.push_back({line, name});
      if (p < body.size()) ++p;  // the byte that ended the name
    }
  }
  return links;
}

}  // namespace blpack

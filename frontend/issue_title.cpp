#include "frontend/issue_title.h"

#include <algorithm>
#include <exception>

#include "archive/text_stream.h"
#include "machine/cp437.h"
#include "tools/blpack/font_codes.h"
#include "tools/blpack/issue_file.h"

namespace frontend {

namespace {

constexpr const char* kMenuName = "BL-MENU.TXT";

// A byte of the text as the reader's text stream turns it into a font code: DOS texts through the
// reader's own code-page table, others from ISO 8859-2.
int FontCode(uint8_t byte, bool dos) {
  if (byte < 0x80) return byte;
  return dos ? CodePageTable[byte - 0x80] : byte - 0x20;
}

}  // namespace

std::string MagazineTitle(const std::string& issue_path) {
  std::string menu;
  try {
    blpack::IssueFile issue(issue_path);
    const auto& records = issue.index().records;
    const auto record = std::find_if(records.begin(), records.end(),
                                     [](const blpack::DirectoryRecord& r) { return r.name == kMenuName; });
    if (record == records.end()) return "";
    menu = issue.ReadEntry(*record);
  } catch (const std::exception&) {
    return "";
  }
  size_t begin = 0;
  if (menu.rfind("WIDE", 0) == 0) begin = menu.find('\n') == std::string::npos ? menu.size() : menu.find('\n') + 1;
  const size_t end = std::min(menu.find_first_of("\r\n", begin), menu.size());
  const bool dos = end < menu.size() && menu[end] == '\r';
  std::string title;
  for (size_t i = begin; i < end; ++i) {
    const int code = FontCode(static_cast<uint8_t>(menu[i]), dos);
    // Control codes and codes past the font have no letter to show.
    if (code < 0x20 || code > 0xDF) continue;
    title += machine::CodePointToUtf8(blpack::FontCodeToUnicode(code));
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

}  // namespace frontend

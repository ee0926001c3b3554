#include "reader/menu.h"

#include "archive/archive_stream.h"
#include "archive/text_stream.h"
#include "core/memory_arena.h"
#include "platform/platform.h"
#include "reader/display_form.h"
#include "core/view_state.h"

uint16_t MenuText;
uint16_t MenuPageIndex[kMenuPages];
uint8_t MenuPage;
uint16_t CurrentLink;

void ResetMenuState() {
  MenuText = 0;
  for (uint16_t& at : MenuPageIndex) at = 0;
  MenuPage = 0;
  CurrentLink = 0;
}

namespace {

const char kMenuName[] = "BL-MENU.TXT";
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kDirective = '@';
constexpr uint8_t kRuleDirective = '-';
constexpr uint8_t kPageDirective = '~';
constexpr uint8_t kLinkSeparator = '\\';

// Fills MenuText from its start. The display form never needs more bytes than OpenText reported: every
// character read is stored at most once, and the entry's last byte, never delivered, leaves room for
// the TextEnd.
struct MenuWriter {
  uint16_t block;
  uint16_t position;
  uint8_t pages;
  uint8_t lines_left;

  void Store(uint8_t byte) {
    platform::PokeByte(block, position, byte);
    position = static_cast<uint16_t>(position + 1);
  }
  uint8_t Last() const { return platform::PeekByte(block, static_cast<uint16_t>(position - 1)); }
  // False when the page index is full: the menu then ends where a ninth page would begin.
  bool StartPage() {
    if (pages == kMenuPages) return false;
    MenuPageIndex[pages++] = position;
    lines_left = kLinesPerPage;
    return true;
  }
};

// The next character; 0 at the end of the text. Any read failure is the menu's -23.
Status Next(uint8_t& c) {
  if (ReadTextChar(c).failed) return Status::Fail(kMenuReadFailed);
  return Status::Ok();
}

// Drops characters up to and including the next line end; false when the text ends first.
Status DropLine(bool& ended) {
  uint8_t c = 0;
  do {
    BL8_TRY(Next(c));
  } while (c != 0 && c != kLineFeed);
  ended = c == 0;
  return Status::Ok();
}

// The body, from the line after the one with the first "@", up to the end of the text or the "@" that
// ends the menu.
Status ReadBody(MenuWriter& out) {
  uint8_t c = 0;
  BL8_TRY(Next(c));
  for (;;) {
    if (c == 0) return Status::Ok();
    bool page_full = false;
    if (c == kLineFeed) {
      if (--out.lines_left != 0) {
        out.Store(LineEnd);
      } else {
        page_full = true;
      }
    } else if (c == kDirective) {
      uint8_t d = 0;
      BL8_TRY(Next(d));
      if (d == 0 || d == kLineFeed) return Status::Ok();
      if (d == kRuleDirective || d == kPageDirective) {
        if (d == kPageDirective && out.pages == kMenuPages) return Status::Ok();
        out.Store(d == kRuleDirective ? RuleMark : PageBreak);
        bool ended = false;
        BL8_TRY(DropLine(ended));
        if (ended) return Status::Ok();
        if (d == kPageDirective) {
          (void)out.StartPage();
        } else if (--out.lines_left == 0) {
          page_full = true;
        }
      }
    } else {
      out.Store(c == kLinkSeparator ? LinkMark : c);
    }
    BL8_TRY(Next(c));
    if (page_full) {
      // A full page gets its PageBreak only when something follows, so the last page never ends empty.
      if (c == 0 || out.pages == kMenuPages) return Status::Ok();
      out.Store(PageBreak);
      (void)out.StartPage();
    }
  }
}

Status ReadMenu(MenuWriter& out) {
  uint8_t c = 0;
  for (;;) {
    BL8_TRY(Next(c));
    if (c == 0) return Status::Fail(kMenuReadFailed);
    if (c == kLineFeed) break;
    out.Store(c);
  }
  out.Store(0x00);
  // The preamble: everything up to the first "@" and the rest of its line.
  do {
    BL8_TRY(Next(c));
    if (c == 0) return Status::Fail(kMenuReadFailed);
  } while (c != kDirective);
  bool ended = false;
  BL8_TRY(DropLine(ended));
  if (ended) return Status::Fail(kMenuReadFailed);
  (void)out.StartPage();
  BL8_TRY(ReadBody(out));
  if (out.Last() == LineEnd || out.Last() == PageBreak) {
    platform::PokeByte(out.block, static_cast<uint16_t>(out.position - 1), TextEnd);
  } else {
    out.Store(TextEnd);
  }
  return Status::Ok();
}

}  // namespace

Status LoadMenu() {
  ViewMode = View::Menu;
  HighlightOff = 0xFF;
  uint16_t size = 0;
  if (OpenText(kMenuName, size).failed) return Status::Fail(kMenuNotReadable);
  uint16_t block = 0;
  if (AllocateBlock(size, block).failed) return Status::Fail(kNoMemory);
  MenuText = block;
  MenuWriter out{block, 0, 0, 0};
  BL8_TRY(ReadMenu(out));
  CloseEntry();
  MenuPage = 0;
  return Status::Ok();
}

#include "reader/page_renderer.h"

#include "picture/ilbm_loader.h"
#include "platform/platform.h"
#include "reader/article.h"
#include "reader/display_form.h"
#include "reader/menu.h"
#include "core/view_state.h"

// Lines 0 to 13 in the left column, 14 to 27 in the right: { line i, line i + 14 }.
const uint16_t LineStartTable[kColumnLines][2] = {
    {2080, 2120},
    {2880, 2920},
    {3680, 3720},
    {4480, 4520},
    {5280, 5320},
    {6080, 6120},
    {6880, 6920},
    {7680, 7720},
    {8480, 8520},
    {9280, 9320},
    {10080, 10120},
    {10880, 10920},
    {11680, 11720},
    {12480, 12520},
};

uint16_t LinkTable[kPageLines];

void ResetPageRendererState() {
  for (uint16_t& at : LinkTable) at = 0;
}

namespace {

constexpr uint16_t kTextAreaStart = 2080;
constexpr uint16_t kTextAreaBytes = 11360;  // rows 26 to 167
constexpr uint8_t kTabStop = 8;
constexpr uint16_t kGlyphRows = 10;
constexpr uint16_t kRuleOffset = 5 * kPageRowBytes;
constexpr uint16_t kRuleBytes = 38;

// The drawing state of one call.
struct Pen {
  uint8_t line;          // 0 to 27; 28 once the page's last line has ended
  uint16_t position;     // PageImage byte of the next cell
  uint16_t limit;        // the byte after the last one of the line's rows: cells from here are cut off
  uint8_t tab_countdown;
  uint16_t pending_link;

  bool Drawing() const { return line < kPageLines; }

  void StartLine() {
    const uint16_t start = LineStartTable[line % kColumnLines][line / kColumnLines];
    position = static_cast<uint16_t>(start + 1);
    limit = static_cast<uint16_t>(start / kPageRowBytes * kPageRowBytes + kPageRowBytes);
    tab_countdown = kTabStop;
  }

  // Cells past byte 79 have no place on the page; the position stops there so it cannot wrap around.
  void Advance(uint16_t cells) {
    position = limit - position > cells ? static_cast<uint16_t>(position + cells) : limit;
  }

  void EndLine() {
    if (!Drawing()) return;
    LinkTable[line] = pending_link;
    pending_link = 0;
    ++line;
    if (Drawing()) StartLine();
  }

  void DrawGlyph(uint8_t code) const {
    if (!Drawing() || position >= limit || !HasGlyph(code)) return;
    const uint8_t glyph = static_cast<uint8_t>(code - kFirstGlyphCode);
    for (uint16_t r = 0; r < kGlyphRows; ++r) {
      platform::PokeByte(PageImage, static_cast<uint16_t>(position + r * kPageRowBytes),
                         FontSheet[r * kFontSheetRowBytes + glyph]);
    }
  }

  void DrawRule() const {
    if (!Drawing()) return;
    const uint16_t room = static_cast<uint16_t>(limit - position);
    const uint16_t count = room < kRuleBytes ? room : kRuleBytes;
    for (uint16_t i = 0; i < count; ++i) {
      platform::PokeByte(PageImage, static_cast<uint16_t>(position + kRuleOffset + i), (i & 1) ? 0xFE : 0x7F);
    }
  }
};

bool EndsLinkName(uint8_t byte) { return byte == LineEnd || byte == PageBreak || byte == TextEnd; }

}  // namespace

void RenderPage() {
  for (uint8_t i = 0; i < kPageLines; ++i) LinkTable[i] = 0;
  FirstPageFlag = 0;
  LastPageFlag = 0;
  platform::FillFar(platform::FarPtr{PageImage, kTextAreaStart}, 0, kTextAreaBytes);

  Pen pen{0, 0, 0, kTabStop, 0};
  pen.StartLine();

  uint16_t text = 0;
  uint16_t at = 0;
  if (ViewMode == View::Article) {
    text = ArticleText;
    at = ArticlePageIndex[ArticlePage];
    if (ArticlePage == 0) FirstPageFlag = 0xFF;
  } else {
    text = MenuText;
    // Page turns never go past the last page; an index beyond the eight entries is held at the last.
    at = MenuPageIndex[MenuPage < kMenuPages ? MenuPage : kMenuPages - 1];
    if (MenuPage == 0) FirstPageFlag = 0xFF;
  }

  // Every text ends in a PageBreak or TextEnd; the count only keeps a damaged one from looping for ever.
  uint16_t budget = 0xFFFF;
  auto next = [&]() -> uint8_t {
    --budget;
    const uint8_t byte = platform::PeekByte(text, at);
    at = static_cast<uint16_t>(at + 1);
    return byte;
  };

  uint8_t c = next();
  while (budget != 0) {
    if (c == PageBreak || c == TextEnd) {
      if (pen.Drawing()) LinkTable[pen.line] = pen.pending_link;
      if (c == TextEnd) LastPageFlag = 0xFF;
      break;
    }
    if (c == LinkMark) {
      pen.pending_link = at;
      do {
        c = next();
      } while (!EndsLinkName(c) && budget != 0);
      continue;
    }
    if (c == RuleMark) {
      pen.DrawRule();
      pen.EndLine();
    } else if (c == LineEnd) {
      pen.EndLine();
    } else if (c == Tab) {
      pen.Advance(pen.tab_countdown);
      pen.tab_countdown = kTabStop;
    } else {
      pen.DrawGlyph(c);
      pen.Advance(1);
      if (--pen.tab_countdown == 0) pen.tab_countdown = kTabStop;
    }
    c = next();
  }

  if (ViewMode == View::Menu) {
    for (uint8_t i = 0; i < kPageLines; ++i) LinkFlags[i] = LinkTable[i] != 0 ? 0xFF : 0x00;
  }
}

#include "tools/icon_sheet/icons.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include "tools/blpack/font_sheet.h"

namespace icon_sheet {
namespace {

// The reader's screens are 640x200 on a 4:3 display, so a pixel is about 2.4 times as high as it is wide:
// vertical strokes are two pixels wide to match one-row horizontal ones, and round shapes are drawn wide.

// Where the reader takes icon n from.
int IconX(int n) {
  return kIconWidth * (n % 10);
}
int IconY(int n) {
  return kIconHeight * (n / 10);
}

// A button face of 54x23 pixels at (4, 2) of its cell with a shadow below and to the right. Pressed, the
// face moves into the shadow's place and turns lit with its picture dark: pushed in and lit up. The area
// the reader takes clicks in (x 7 to 55, y 6 to 23 of the cell) lies inside the face both ways.
constexpr int kFaceX = 4;
constexpr int kFaceY = 2;
constexpr int kFaceW = 54;
constexpr int kFaceH = 23;
constexpr int kShadowX = 4;
constexpr int kShadowY = 2;

using Picture = std::function<void(Canvas&, int, int)>;  // draws lit pixels centred on (x, y)

void RoundedFrame(Canvas& c, int x, int y, int w, int h) {
  c.HLine(x + 2, y, w - 4);
  c.HLine(x + 2, y + h - 1, w - 4);
  c.FillRect(x, y + 1, 2, h - 2);
  c.FillRect(x + w - 2, y + 1, 2, h - 2);
}

void RoundedFill(Canvas& c, int x, int y, int w, int h) {
  c.FillRect(x + 1, y, w - 2, h);
  c.FillRect(x, y + 1, w, h - 2);
}

void Button(Canvas& sheet, int icon, bool pressed, const Picture& picture) {
  const int x = IconX(icon);
  const int y = IconY(icon);
  Canvas art(kIconWidth, kIconHeight);
  const int dx = pressed ? kShadowX : 0;
  const int dy = pressed ? kShadowY : 0;
  picture(art, kFaceX + kFaceW / 2 + dx, kFaceY + kFaceH / 2 + dy);
  if (pressed) {
    RoundedFill(sheet, x + kFaceX + dx, y + kFaceY + dy, kFaceW, kFaceH);
    for (int j = 0; j < kIconHeight; ++j)
      for (int i = 0; i < kIconWidth; ++i)
        if (art.Get(i, j)) sheet.Set(x + i, y + j, false);
    return;
  }
  RoundedFrame(sheet, x + kFaceX, y + kFaceY, kFaceW, kFaceH);
  sheet.HLine(x + kFaceX + kFaceW - 2, y + kFaceY + kFaceH - 1, 2);  // the corner the shadow meets is square
  sheet.FillRect(x + kFaceX + kFaceW, y + kFaceY + kShadowY, kShadowX, kFaceH);
  sheet.FillRect(x + kFaceX + kShadowX, y + kFaceY + kFaceH, kFaceW, kShadowY);
  sheet.Stamp(art, 0, 0, kIconWidth, kIconHeight, x, y);
}

// Art centred on (x, y).
void CentredArt(Canvas& c, int x, int y, PixelArt rows, bool mirrored = false, bool flipped = false) {
  c.Art(x - ArtWidth(rows) / 2, y - ArtHeight(rows) / 2, rows, mirrored, flipped);
}

// An arrow `length` pixels long and 13 rows high, its tip at (tip_x, y), pointing left or right. The head's
// edges rise one row per 2.4 pixels: square corners on the screen.
void Arrow(Canvas& c, int tip_x, int y, int length, bool right) {
  constexpr int kHalfRows = 6;
  constexpr int kShaftHalfRows = 2;
  constexpr double kRun = 14.0 / kHalfRows;
  constexpr int kHeadLength = 17;
  for (int r = -kHalfRows; r <= kHalfRows; ++r) {
    const int from = static_cast<int>(std::lround(std::abs(r) * kRun));
    const int to = std::abs(r) <= kShaftHalfRows ? length - 1 : kHeadLength - 1;
    for (int i = from; i <= to; ++i) c.Set(right ? tip_x - i : tip_x + i, y + r);
  }
}

// A list of entries in a frame: the menu page.
void MenuList(Canvas& c, int x, int y) {
  constexpr int kW = 30;
  constexpr int kH = 13;
  const int left = x - kW / 2;
  const int top = y - kH / 2;
  RoundedFrame(c, left, top, kW, kH);
  const int lengths[] = {17, 12, 15};
  for (int e = 0; e < 3; ++e) {
    const int row = top + 2 + 3 * e;
    c.FillRect(left + 5, row, 3, 2);
    c.FillRect(left + 10, row, lengths[e], 2);
  }
}

// Inertia on: the pointer glides on after a push, like a puck on ice.
void Gliding(Canvas& c, int x, int y) {
  const int left = x - 23;
  const int top = y - 5;
  c.FillEllipse(left + 35.5, top + 4.5, 10.5, 4.6);
  c.HLine(left + 10, top + 1, 12);
  c.HLine(left + 2, top + 4, 20);
  c.HLine(left + 10, top + 7, 12);
  c.HLine(left, top + 10, 46);
}

// Inertia off: the pointer stops where it is put, held as by a wall.
void Stopped(Canvas& c, int x, int y) {
  const int left = x - 23;
  const int top = y - 5;
  c.FillEllipse(left + 22.5, top + 4.5, 10.5, 4.6);
  c.FillRect(left + 35, top - 1, 5, 11);
  c.HLine(left, top + 10, 46);
}

// An hourglass between two turning arrows: the idle time starts again.
// clang-format off
constexpr std::string_view kHourglass[] = {
    "###################",
    ".##.............##.",
    "..##.#.#.#.#.#.##..",
    "...###.#.#.#.###...",
    ".....###.#.###.....",
    ".......##.##.......",
    "........###........",
    ".......##.##.......",
    ".....##.....##.....",
    "...##.........##...",
    "..##.....#.....##..",
    ".##....#####....##.",
    "###################",
};
// clang-format on
// clang-format off
constexpr std::string_view kTurnArrow[] = {
    "......#.....",
    "......###...",
    "..##########",
    ".##...###...",
    "##....#.....",
    "##..........",
    "##..........",
    "##..........",
    ".##.........",
    "...####.....",
};
// clang-format on

void Restart(Canvas& c, int x, int y) {
  CentredArt(c, x, y, kHourglass);
  CentredArt(c, x - 16, y, kTurnArrow);
  CentredArt(c, x + 16, y, kTurnArrow, true, true);
}

// The magazine's lantern: a ring, the cap, the glass with its flame, the base.
// clang-format off
constexpr std::string_view kLantern[] = {
    "..........#####..........",
    "........##.....##........",
    "..........#####..........",
    ".......###########.......",
    "....#################....",
    "..#####################..",
    "..##.......#.........##..",
    "..##......###........##..",
    "..##.....#####.......##..",
    "..##....#######......##..",
    "..##....#######......##..",
    "..##.....#####.......##..",
    "..##.......#.........##..",
    "..#####################..",
    "....#################....",
};
// clang-format on

void DrawButtons(Canvas& sheet) {
  for (const bool pressed : {false, true}) {
    const int offset = pressed ? 1 : 0;
    Button(sheet, 0 + offset, pressed, [](Canvas& c, int x, int y) { Arrow(c, x - 17, y, 34, false); });
    Button(sheet, 2 + offset, pressed, [](Canvas& c, int x, int y) { Arrow(c, x + 16, y, 34, true); });
    Button(sheet, 4 + offset, pressed, MenuList);
    Button(sheet, 6 + offset, pressed, [](Canvas& c, int x, int y) { CentredArt(c, x, y, kLantern); });
    Button(sheet, 10 + offset, pressed, Gliding);
    Button(sheet, 12 + offset, pressed, Stopped);
    Button(sheet, 16 + offset, pressed, Restart);
  }
}

// The page-arrow indicators stand in the top corners beside the title (drawn on rows 7 to 17), centred on
// row 12; the reader shows only rows 0 to 23 of them on the screen.
constexpr int kIndicatorRow = 12;
constexpr int kIndicatorLength = 44;
constexpr int kIndicatorMargin = 10;

void DrawIndicator(Canvas& sheet, int icon, bool right, bool present) {
  Canvas arrow(kIconWidth, kIconHeight);
  if (right) {
    Arrow(arrow, kIconWidth - 1 - kIndicatorMargin, kIndicatorRow, kIndicatorLength, true);
  } else {
    Arrow(arrow, kIndicatorMargin, kIndicatorRow, kIndicatorLength, false);
  }
  for (int j = 0; j < kIconHeight; ++j) {
    for (int i = 0; i < kIconWidth; ++i) {
      if (!arrow.Get(i, j)) continue;
      // Without a page on that side only the arrow's outline remains.
      const bool inside = arrow.Get(i - 2, j) && arrow.Get(i - 1, j) && arrow.Get(i + 1, j) &&
                          arrow.Get(i + 2, j) && arrow.Get(i, j - 1) && arrow.Get(i, j + 1);
      if (present || !inside) sheet.Set(IconX(icon) + i, IconY(icon) + j);
    }
  }
}

// The strip between the buttons: the magazine's name on a plate.
void DrawStrip(Canvas& sheet, const std::vector<uint8_t>& font_sheet) {
  constexpr int kTop = 56;
  constexpr int kWidth = 256;
  constexpr int kPlateY = kTop + kFaceY;
  constexpr int kPlateH = kFaceH + kShadowY;
  RoundedFrame(sheet, 2, kPlateY, kWidth - 4, kPlateH);
  RoundedFrame(sheet, 6, kPlateY + 2, kWidth - 12, kPlateH - 4);

  Canvas font(blpack::kFontSheetWidth, blpack::kGlyphHeight);
  for (int y = 0; y < blpack::kGlyphHeight; ++y)
    for (int x = 0; x < blpack::kFontSheetWidth; ++x)
      font.Set(x, y, font_sheet[static_cast<size_t>(y * blpack::kFontSheetWidth + x)] != 0);
  // Letters widened to twice their width, as the reader draws its titles, and a diamond between the words.
  constexpr std::string_view kWords[] = {"BRASS", "LANTERN"};
  constexpr int kLetter = blpack::kGlyphWidth * 2;
  constexpr int kGap = 24;
  constexpr int kTextWidth = 12 * kLetter + kGap;
  int x = (kWidth - kTextWidth) / 2;
  const int y = kPlateY + (kPlateH - blpack::kGlyphHeight) / 2 + 1;
  for (const std::string_view word : kWords) {
    for (const char ch : word) {
      const int glyph = static_cast<unsigned char>(ch) - blpack::kFirstFontCode;
      sheet.Stamp(font, glyph * blpack::kGlyphWidth, 0, blpack::kGlyphWidth, blpack::kGlyphHeight, x, y, 2);
      x += kLetter;
    }
    if (word == kWords[0]) {
      // As wide on the screen as it is high.
      const int cx = x + kGap / 2 - 1;
      for (int r = -3; r <= 3; ++r) {
        const int half = static_cast<int>(std::lround((3 - std::abs(r)) * 2.4));
        sheet.HLine(cx - half, y + 4 + r, 2 * half + 1);
      }
      x += kGap;
    }
  }
}

}  // namespace

Canvas DrawIconSheet(const std::vector<uint8_t>& font_sheet) {
  Canvas sheet(kSheetWidth, kSheetHeight);
  DrawButtons(sheet);
  DrawIndicator(sheet, 8, false, true);
  DrawIndicator(sheet, 18, false, false);
  DrawIndicator(sheet, 9, true, true);
  DrawIndicator(sheet, 19, true, false);
  DrawStrip(sheet, font_sheet);
  return sheet;
}

}  // namespace icon_sheet

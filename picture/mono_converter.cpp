#include "picture/mono_converter.h"

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "display/adapter.h"
#include "picture/ilbm_loader.h"
#include "platform/platform.h"
#include "core/view_state.h"

// clang-format off
const uint8_t DitherLevels[kDitherLevelCount][kPatternRows][kPatternBytes] = {
  {{0x00,0x00,0x00}, {0x00,0x00,0x00}, {0x00,0x00,0x00}, {0x00,0x00,0x00}, {0x00,0x00,0x00}, {0x00,0x00,0x00}},
  {{0x82,0x08,0x20}, {0x00,0x00,0x00}, {0x00,0x00,0x00}, {0x10,0x41,0x04}, {0x00,0x00,0x00}, {0x00,0x00,0x00}},
  {{0x92,0x49,0x24}, {0x00,0x00,0x00}, {0x49,0x24,0x92}, {0x00,0x00,0x00}, {0x24,0x92,0x49}, {0x00,0x00,0x00}},
  {{0x88,0x88,0x88}, {0x22,0x22,0x22}, {0x88,0x88,0x88}, {0x22,0x22,0x22}, {0x88,0x88,0x88}, {0x22,0x22,0x22}},
  {{0x92,0x49,0x24}, {0x82,0x08,0x20}, {0x49,0x24,0x92}, {0x08,0x20,0x82}, {0x24,0x92,0x49}, {0x20,0x82,0x08}},
  {{0x92,0x49,0x24}, {0x24,0x92,0x49}, {0x49,0x24,0x92}, {0x92,0x49,0x24}, {0x24,0x92,0x49}, {0x49,0x24,0x92}},
  {{0xA4,0xA4,0xA4}, {0x4A,0x4A,0x4A}, {0xA4,0xA4,0xA4}, {0x4A,0x4A,0x4A}, {0xA4,0xA4,0xA4}, {0x4A,0x4A,0x4A}},
  {{0xAA,0xAA,0xAA}, {0x55,0x55,0x55}, {0xAA,0xAA,0xAA}, {0x55,0x55,0x55}, {0xAA,0xAA,0xAA}, {0x55,0x55,0x55}},
  {{0x33,0x33,0x33}, {0xCC,0xCC,0xCC}, {0x33,0x33,0x33}, {0xCC,0xCC,0xCC}, {0x33,0x33,0x33}, {0xCC,0xCC,0xCC}},
  {{0x5B,0x5B,0x5B}, {0xB5,0xB5,0xB5}, {0x5B,0x5B,0x5B}, {0xB5,0xB5,0xB5}, {0x5B,0x5B,0x5B}, {0xB5,0xB5,0xB5}},
  {{0x6D,0xB6,0xDB}, {0xDB,0x6D,0xB6}, {0xB6,0xDB,0x6D}, {0x6D,0xB6,0xDB}, {0xDB,0x6D,0xB6}, {0xB6,0xDB,0x6D}},
  {{0x6D,0xB6,0xDB}, {0x7D,0xF7,0xDF}, {0xB6,0xDB,0x6D}, {0xF7,0xDF,0x7D}, {0xDB,0x6D,0xB6}, {0xDF,0x7D,0xF7}},
  {{0x77,0x77,0x77}, {0xDD,0xDD,0xDD}, {0x77,0x77,0x77}, {0xDD,0xDD,0xDD}, {0x77,0x77,0x77}, {0xDD,0xDD,0xDD}},
  {{0x6D,0xB6,0xDB}, {0xFF,0xFF,0xFF}, {0xB6,0xDB,0x6D}, {0xFF,0xFF,0xFF}, {0xDB,0x6D,0xB6}, {0xFF,0xFF,0xFF}},
  {{0x7D,0xF7,0xDF}, {0xFF,0xFF,0xFF}, {0xFF,0xFF,0xFF}, {0xEF,0xBE,0xFB}, {0xFF,0xFF,0xFF}, {0xFF,0xFF,0xFF}},
  {{0xFF,0xFF,0xFF}, {0xFF,0xFF,0xFF}, {0xFF,0xFF,0xFF}, {0xFF,0xFF,0xFF}, {0xFF,0xFF,0xFF}, {0xFF,0xFF,0xFF}},
};
// clang-format on

uint16_t TargetLines;
bool DoubleWidth;
bool Squeeze;
uint8_t SqueezeCount;
bool Invert;
uint16_t LineOffset;
uint8_t Brightness[kMaxColours];
uint8_t ColourRank[kMaxColours];
PatternBlock PatternBlocks[kMaxColours];

namespace {

// Dither levels by rank: rows for 4, 8 and 16 colours; 32 colours use rank div 2.
const uint8_t kLevels4[4] = {0, 5, 7, 15};
const uint8_t kLevels8[8] = {0, 2, 4, 6, 8, 10, 12, 15};

constexpr uint16_t kSqueezedLines = 260;
constexpr uint8_t kSqueezePeriod = 4;
constexpr uint8_t kUnranked = 255;

// The brightness rank of every output pixel of the line being dithered.
uint8_t RankRow[kMonoOutputPixels];

// Every bit of a byte twice, in the same order: the high byte is the high nibble's bits doubled. The
// nibbles, then the pairs, then the single bits move apart until bit j stands at bit 2j, and the last
// step copies each into the free bit above it. No table, so compilers run it on many bytes at once.
uint16_t DoubledBits(uint8_t byte) {
  uint16_t bits = byte;
  bits = static_cast<uint16_t>((bits | (bits << 4)) & 0x0F0F);
  bits = static_cast<uint16_t>((bits | (bits << 2)) & 0x3333);
  bits = static_cast<uint16_t>((bits | (bits << 1)) & 0x5555);
  return static_cast<uint16_t>(bits | (bits << 1));
}

}  // namespace

uint8_t LevelOf(uint16_t colour_count, uint8_t rank) {
  switch (colour_count) {
    case 4:
      return kLevels4[rank & 3];
    case 8:
      return kLevels8[rank & 7];
    case 16:
      return static_cast<uint8_t>(rank & 15);
    default:
      return static_cast<uint8_t>((rank & 31) / 2);
  }
}

void RankColours() {
  const uint16_t count = Palette.colour_count > kMaxColours ? kMaxColours : Palette.colour_count;
  for (uint16_t c = 0; c < count; ++c) {
    const uint8_t* rgb = Palette.rgb + 3 * c;
    Brightness[c] = static_cast<uint8_t>(rgb[0] / 16 + rgb[1] / 16 + rgb[2] / 16);
  }
  // Selection by passes: "less than or equal" lets the highest index of equal brightness win each pass.
  for (uint16_t rank = 0; rank < count; ++rank) {
    uint8_t smallest = kUnranked;
    uint16_t candidate = 0;
    for (uint16_t c = 0; c < count; ++c) {
      if (Brightness[c] <= smallest) {
        smallest = Brightness[c];
        candidate = c;
      }
    }
    ColourRank[candidate] = static_cast<uint8_t>(rank);
    Brightness[candidate] = kUnranked;
  }
  for (uint16_t rank = 0; rank < count; ++rank) {
    PatternBlocks[rank].level = LevelOf(count, static_cast<uint8_t>(rank));
    PatternBlocks[rank].row = 0;
  }
}

void ChooseInversion() {
  const uint8_t* rgb = Palette.rgb;
  const uint16_t colour0 = static_cast<uint16_t>(rgb[0] + rgb[1] + rgb[2]);
  const uint16_t colour1 = static_cast<uint16_t>(rgb[3] + rgb[4] + rgb[5]);
  Invert = colour0 >= colour1;
}

// Byte i becomes bytes 2i and 2i + 1. The source bytes are copied out first, so that both loops are
// plain ones that compilers vectorise (in place, from the right, it would be a byte at a time).
void DoubleRow() {
  uint8_t source[kMonoLineBytes / 2];
  for (uint16_t i = 0; i < kMonoLineBytes / 2; ++i) source[i] = RowBuffer[i];
  for (uint16_t i = 0; i < kMonoLineBytes / 2; ++i) {
    const uint16_t doubled = DoubledBits(source[i]);
    RowBuffer[2 * i] = static_cast<uint8_t>(doubled >> 8);
    RowBuffer[2 * i + 1] = static_cast<uint8_t>(doubled);
  }
}

void DitherRow() {
  const uint8_t planes = BitmapHeader.planes;
  // Eight source pixels at a time, turned into their ranks.
  const uint16_t source_bytes = DoubleWidth ? kMonoLineBytes / 2 : kMonoLineBytes;
  for (uint16_t j = 0; j < source_bytes; ++j) {
    uint8_t colours[8];
    PixelColours(j, planes, colours);
    for (uint8_t bit = 0; bit < 8; ++bit) {
      const uint8_t rank = ColourRank[colours[bit]];
      const uint16_t s = static_cast<uint16_t>(8 * j + bit);
      if (DoubleWidth) {
        RankRow[2 * s] = rank;
        RankRow[2 * s + 1] = rank;
      } else {
        RankRow[s] = rank;
      }
    }
  }
  // This line's pattern row of every rank, so each output bit is one lookup and one bit test.
  const uint16_t count = Palette.colour_count > kMaxColours ? kMaxColours : Palette.colour_count;
  uint8_t rank_rows[kMaxColours][kPatternBytes];
  for (uint16_t rank = 0; rank < count; ++rank) {
    const PatternBlock& block = PatternBlocks[rank];
    for (uint8_t i = 0; i < kPatternBytes; ++i) rank_rows[rank][i] = DitherLevels[block.level][block.row][i];
  }
  // The pattern's columns restart at the left edge of every output line, not at the picture's.
  uint8_t column = 0;
  for (uint16_t i = 0; i < kMonoLineBytes; ++i) {
    const uint8_t* ranks = RankRow + 8 * i;
    uint8_t out = 0;
    for (uint8_t bit = 0; bit < 8; ++bit) out = static_cast<uint8_t>(out | (rank_rows[ranks[bit]][column] & (0x80 >> bit)));
    RowBuffer[i] = out;
    column = static_cast<uint8_t>(column == kPatternBytes - 1 ? 0 : column + 1);
  }
  for (uint16_t rank = 0; rank < count; ++rank) {
    PatternBlocks[rank].row = static_cast<uint8_t>(PatternBlocks[rank].row == kPatternRows - 1 ? 0
                                                                                                 : PatternBlocks[rank].row + 1);
  }
}

void StoreLine() {
  if (Squeeze && --SqueezeCount == 0) {
    SqueezeCount = kSqueezePeriod;
    const platform::FarPtr previous{PageImage, static_cast<uint16_t>(LineOffset - kMonoLineBytes)};
    uint8_t stored[kMonoLineBytes];
    platform::CopyFromFar(stored, previous, kMonoLineBytes);
    for (uint16_t i = 0; i < kMonoLineBytes; ++i) {
      stored[i] = Invert ? static_cast<uint8_t>(stored[i] & ~RowBuffer[i]) : static_cast<uint8_t>(stored[i] | RowBuffer[i]);
    }
    platform::CopyToFar(previous, stored, kMonoLineBytes);
    return;
  }
  if (Invert) {
    for (uint16_t i = 0; i < kMonoLineBytes; ++i) RowBuffer[i] = static_cast<uint8_t>(~RowBuffer[i]);
  }
  // A line of a 256-line picture that does not start at byte 0 would run on past the image: the run-on
  // is only margin, so it is cut off.
  const uint16_t room = static_cast<uint16_t>(kMonoImageBytes - LineOffset);
  platform::CopyToFar(platform::FarPtr{PageImage, LineOffset}, RowBuffer, room < kMonoLineBytes ? room : kMonoLineBytes);
  LineOffset = static_cast<uint16_t>(LineOffset + kMonoLineBytes);
}

Status ConvertPictureBody() {
  DoubleWidth = false;
  Squeeze = false;
  Invert = false;
  // The image has room for 256 lines; the row buffer's limit on the width is checked with the header.
  if (BitmapHeader.height > kTallestPicture) return Status::Fail(kHeaderRefused);
  const uint8_t planes = BitmapHeader.planes;
  if (planes >= 2) RankColours();
  if (ReadChunkId().failed) return Status::Fail(kChunkOutOfOrder);
  uint16_t block = 0;
  BL8_TRY(AllocateBlock(kMonoImageBytes, block));
  PageImage = block;
  if (planes == 1) ChooseInversion();
  platform::FillFar(platform::FarPtr{PageImage, 0}, 0, kMonoImageBytes);

  const uint16_t height = BitmapHeader.height;
  const uint16_t width = BitmapHeader.width;
  TargetLines = height <= kShortPictureLines ? kShortPictureLines : kTallestPicture;
  if (AdapterKind == kAdapterCga && TargetLines == kTallestPicture) {
    Squeeze = true;
    SqueezeCount = kSqueezePeriod;
    TargetLines = kSqueezedLines;
  }
  uint16_t output_width = width;
  if (width <= kNarrowPictureWidth) {
    DoubleWidth = true;
    output_width = static_cast<uint16_t>(2 * width);
    if ((AdapterKind == kAdapterEga || AdapterKind == kAdapterHercules) && height <= kShortPictureLines) {
      DoubleWidth = false;
      output_width = width;
    }
  }
  const uint16_t top = static_cast<uint16_t>((TargetLines - height) / 2);
  const uint16_t left = static_cast<uint16_t>((kMonoLineBytes - output_width / 8) / 2);
  LineOffset = static_cast<uint16_t>(top * kMonoLineBytes + left);

  for (uint16_t line = 0; line < height; ++line) {
    BL8_TRY(DecodePictureRow());
    if (planes == 1) {
      if (DoubleWidth) DoubleRow();
    } else {
      DitherRow();
    }
    StoreLine();
  }
  return Status::Ok();
}

void ResetMonoConverterState() {
  TargetLines = 200;
  DoubleWidth = false;
  Squeeze = false;
  SqueezeCount = kSqueezePeriod;
  Invert = false;
  LineOffset = 0;
  for (uint8_t i = 0; i < kMaxColours; ++i) {
    Brightness[i] = 0;
    ColourRank[i] = 0;
    PatternBlocks[i] = PatternBlock{};
  }
  for (uint8_t& b : RankRow) b = 0;
}

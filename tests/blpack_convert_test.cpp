// blpack's converters: the ILBM files they write, checked byte for byte where the layout is ours to fix,
// against an independent decoder here and against netpbm's ilbmtoppm, and what they refuse.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ilbm_decoder.h"
#include "tests/support/ppm_file.h"
#include "tests/support/process.h"
#include "tools/blpack/bdf_font.h"
#include "tools/blpack/byte_run1.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/font_sheet.h"
#include "tools/blpack/ilbm_file.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::ProcessResult;
using testing_support::ReadFile;
using testing_support::RunBlpack;
using testing_support::WriteBytes;

// A fresh folder named after the running test.
std::string TestFolder() { return testing_support::FreshDirectory("convert-" + testing_support::CurrentTestName()); }

// ---------------------------------------------------------------------------------------------------------
// Pictures on the test's side: PNG writing, an ILBM decoder of our own, and netpbm's.

using Picture = testing_support::RgbPicture;
using testing_support::DecodedIlbm;
using testing_support::DecodeIlbm;

// Writes RGBA; alpha 255 everywhere unless `alpha` is given.
void WritePng(const fs::path& path, const Picture& picture, const std::vector<uint8_t>* alpha = nullptr) {
  // Packs the picture into RGBA one pixel at a time, appending its three RGB bytes and then its
  // alpha byte. `alpha` is read at the pixel's index, so it must hold one byte per pixel.
  std::vector<uint8_t> rgba;
  for (size_t p = 0; p < picture.rgb.size() / 3; ++p) {
    rgba.insert(rgba.end(), picture.rgb.begin() + static_cast<long>(p * 3),
                picture.rgb.begin() + static_cast<long>(p * 3 + 3));
    rgba.push_back(alpha ? (*alpha)[p] : 255);
  }
  png_image image;
  // libpng's simplified API expects every field of png_image to be zero except the ones set below,
  // version included.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  // Creates the parent folder first, so the PNG can be written into a folder that does not exist
  // yet.
  fs::create_directories(path.parent_path());
  // A row stride of 0 makes libpng take the rows as tightly packed, width times 4 bytes each.
  // convert_to_8bit is 0 because the samples are already 8-bit.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << image.message;
}

// netpbm's reading of an ILBM file, as a picture.
Picture Ilbmtoppm(const std::string& ilbmtoppm, const fs::path& file) {
  // ilbmtoppm writes its PPM to stdout, and DecodePpm reads that output back into a picture.
  const ProcessResult r = testing_support::RunProcess({ilbmtoppm, file.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string problem;
  const std::optional<Picture> picture = testing_support::DecodePpm(r.out, problem);
  if (!picture) {
    ADD_FAILURE() << "ilbmtoppm's output: " << problem;
    // On a failed decode, an empty picture is returned after the failure is recorded, so the
    // caller's comparison fails as well.
    return {};
  }
  return *picture;
}

// Declares `variable` as an optional path in the test body and skips the test when the program is
// not found. GTEST_SKIP returns from the enclosing function, so the macro must sit directly in a
// TEST body.
#define REQUIRE_ILBMTOPPM(variable)                                     \
  const std::optional<std::string> variable = testing_support::FindProgram("ilbmtoppm"); \
  if (!variable) GTEST_SKIP() << "netpbm's ilbmtoppm is not installed (Debian: netpbm)"

// A small deterministic generator, so pictures have both long runs and noise.
struct Noise {
  // Holds the whole generator state: the same seed always yields the same sequence, which keeps
  // the pictures identical from run to run.
  uint32_t state;
  uint32_t Next() {
    // A linear congruential step, wrapping modulo 2^32 through uint32_t arithmetic.
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, whose period is short in a power-of-two LCG. Results are therefore
    // below 2^24.
    return state >> 8;
  }
};

// Colour `i` of a palette whose colours are all different.
std::array<uint8_t, 3> PaletteColour(unsigned i) {
  // The casts wrap each channel modulo 256. Because 37 is odd, the red channel alone differs for
  // every i below 256. For example, i=0 gives (11, 255, 0) and i=1 gives (48, 232, 91).
  return {static_cast<uint8_t>(37 * i + 11), static_cast<uint8_t>(255 - 23 * i),
          static_cast<uint8_t>(91 * i % 256)};
}

// Stripes, a solid block and noise, in `colours` colours.
Picture Patterned(uint32_t width, uint32_t height, unsigned colours, uint32_t seed) {
  // Pixels are appended row by row, three bytes each. Example for width 45: columns 0–14 are
  // stripes, 15–21 are the solid block and 22–44 are noise.
  Picture p{width, height, {}};
  Noise noise{seed};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      unsigned c;
      if (x < width / 3) {
        // Stripe colours advance every three rows, so pixel (0, 0) always gets colour 0.
        c = (y / 3) % colours;
      } else if (x < width / 2) {
        // Fills the solid block with the last colour, giving the encoder a long run in every row.
        c = colours - 1;
      } else {
        c = noise.Next() % colours;
      }
      const auto rgb = PaletteColour(c);
      p.rgb.insert(p.rgb.end(), rgb.begin(), rgb.end());
    }
  }
  return p;
}

std::set<std::array<uint8_t, 3>> Colours(const Picture& p) {
  std::set<std::array<uint8_t, 3>> colours;
  // The `i + 2 < size` guard ignores any partial triple at the end.
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) colours.insert({p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]});
  return colours;
}

// ---------------------------------------------------------------------------------------------------------
// ByteRun1

struct PackCase {
  // Only names the case in failure messages.
  const char* label;
  // The unpacked row given to the packer.
  std::string row;
  // The exact ByteRun1 bytes expected back.
  std::string packed;
};

// Even positions hold i/2 and odd positions hold 200 + i%50. For n below 400 an even value is
// under 200 and an odd one is at least 200, so no two neighbours are equal and the whole string
// must stay literal.
std::string Distinct(size_t n) {
  std::string s;
  // For example, Distinct(4) is the bytes 0, 201, 1, 203.
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(i % 2 == 0 ? i / 2 : 200 + i % 50));
  return s;
}

// Control bytes: 0..127 copies the next n+1 bytes; 0x81..0xFF, read as -127..-1, repeats the next
// byte 1-n times. So 0xFF means 2 copies, 0x81 means 128, and 0xB1 (-79) means 80.
TEST(ByteRun1, EdgeCasesPackExactly) {
  // The `s` suffix keeps embedded zero bytes in the expected strings. Literals are split, as in
  // "\xFF" "a", so that a following hex digit is not swallowed into the escape.
  const std::string d128 = Distinct(128);
  const std::string d129 = Distinct(129);
  // clang-format off
  const PackCase cases[] = {
      {"EmptyRow", "", ""},
      {"OneByte", "x", "\x00x"s},
      {"PairAlone", "aa", "\xFF" "a"s},
      {"PairBeforeSingle", "aab", "\x02" "aab"s},
      {"PairBeforePair", "aabb", "\xFF" "a" "\xFF" "b"s},
      {"PairBeforeRun", "aabbbc", "\xFF" "a" "\xFE" "b" "\x00" "c"s},
      {"PairInsideLiteral", "abb", "\x02" "abb"s},
      {"TripleInsideLiteral", "abbbc", "\x00" "a" "\xFE" "b" "\x00" "c"s},
      {"OddRowOfThree", "xyz", "\x02xyz"s},
      {"RunOf128", std::string(128, 'r'), "\x81r"s},
      {"RunOf129", std::string(129, 'r'), "\x81r\x00r"s},
      {"RunOf130", std::string(130, 'r'), "\x81r\xFFr"s},
      {"RunOf131", std::string(131, 'r'), "\x81r\xFEr"s},
      {"LiteralOf128", d128, "\x7F"s + d128},
      {"LiteralOf129", d129, "\x7F"s + d128 + "\x00"s + d129.substr(128)},
      {"PairStraddlesLiteralLimit", Distinct(127) + "pp" + "q", "\x7F"s + Distinct(127) + "p" + "\x01pq"s},
      {"RunThenLiteral", "\0\0\0\0\x01\x02"s, "\xFD\0\x01\x01\x02"s},
      {"ZeroBytesOfAPlaneRow", std::string(80, '\0'), "\xB1\0"s},
  };
  // clang-format on
  for (const PackCase& c : cases) {
    // Compares the whole encoded row. The cases show that a pair joins a neighbouring literal
    // while a run of three or more always becomes a repeat. Runs are capped at 128 bytes and
    // literals at 128 bytes, so RunOf129 ends with a one-byte literal.
    EXPECT_EQ(blpack::PackByteRun1Row(c.row), c.packed) << c.label;
  }
}

TEST(ByteRun1, EveryRowUnpacksToItselfWithinItsLength) {
  // A fixed seed, so any failing length and style can be reproduced.
  Noise noise{7};
  for (size_t length = 0; length <= 300; ++length) {
    // Style 0 is single random bytes; style 1 is runs of 1–4 from three values; style 2 is runs of
    // 1–4 from 256 values; style 3 is runs of 1–140. Adjacent runs may draw the same value and
    // merge.
    for (unsigned style = 0; style < 4; ++style) {
      std::string row;
      while (row.size() < length) {
        // Runs of 1 to 140 equal bytes from a small or large alphabet.
        const size_t run = style == 0 ? 1 : 1 + noise.Next() % (style == 3 ? 140 : 4);
        const char value = static_cast<char>(noise.Next() % (style == 1 ? 3 : 256));
        // The last run is cut to the bytes still missing, so the row is exactly `length` long.
        row.append(std::min(run, length - row.size()), value);
      }
      const std::string packed = blpack::PackByteRun1Row(row);
      size_t at = 0;
      // UnpackByteRun1Row stops after `length` bytes and moves `at` past what it consumed.
      EXPECT_EQ(testing_support::UnpackByteRun1Row(packed, at, length), row)
          << "length " << length << " style " << style;
      // If `at` stops short, the packer wrote bytes beyond the row. If decoding runs over, a
      // repeat spans past the row's end.
      EXPECT_EQ(at, packed.size()) << "a run must not reach past its row";
      // The bound allows one control byte per started 128-byte literal. For example, length 300
      // may pack to at most 303 bytes.
      EXPECT_LE(packed.size(), length + (length + 127) / 128) << "never worse than all literals";
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// The ILBM layout

TEST(IlbmFile, SmallTwoPlanePictureHasExactBytes) {
  // Indices 1,2,3 / 0,0,1 with three palette colours. Bit 0 of each index forms plane 0 and bit 1
  // forms plane 1, with the leftmost pixel in the top bit. Each plane row is padded to 2 bytes (a
  // 16-bit word).
  const blpack::IndexedImage image{3, 2, {1, 2, 3, 0, 0, 1}, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}};
  // clang-format off
  const std::string expected =
      "FORM" "\x00\x00\x00\x48" "ILBM"s
      "BMHD" "\x00\x00\x00\x14"s
      "\x00\x03" "\x00\x02" "\x00\x00\x00\x00" "\x02" "\x00" "\x01" "\x00" "\x00\x00" "\x05\x06" "\x00\x03\x00\x02"s
      "CMAP" "\x00\x00\x00\x0C" "\x0A\x14\x1E" "\x28\x32\x3C" "\x46\x50\x5A" "\x00\x00\x00"s
      "BODY" "\x00\x00\x00\x0B"s
      "\x01\xA0\x00" "\x01\x60\x00"s  // row 0: plane 0 = 101, plane 1 = 011
      "\x01\x20\x00" "\xFF\x00"s      // row 1: plane 0 = 001, plane 1 = 000
      "\x00"s;                         // pad to an even length
  // Trace: row 0 plane 0 is 1,0,1 → 0xA0 0x00, stored as literal 0x01. Row 1 plane 1 is all zero →
  // the repeat 0xFF 0x00. That makes BODY 3+3+3+2 = 11 bytes, padded to 12. FORM is 4 + 28 + 20 +
  // 20 = 72 = 0x48. CMAP holds 4 entries for 2 planes, and the fourth is black.
  EXPECT_EQ(blpack::EncodeIlbm(image, blpack::PictureLayout(3, 2, 2)), expected);
  // clang-format on
}

TEST(IlbmFile, AspectAndPageFollowTheScreenThePictureIsShownOn) {
  struct Case {
    uint16_t width, height;
    uint8_t x_aspect, y_aspect;
  };
  const Case cases[] = {
      {320, 200, 5, 6},    // the 320x200 modes
      {640, 200, 5, 12},   // the 640x200 modes
      {640, 256, 35, 48},  // the 350-line mode
      {100, 50, 5, 6},
  };
  // Each size checks that the aspect follows the screen mode while the page size always equals the
  // picture. 100x50 matches no mode and gets 5:6.
  for (const Case& c : cases) {
    const blpack::IlbmLayout layout = blpack::PictureLayout(c.width, c.height, 4);
    EXPECT_EQ(layout.x_aspect, c.x_aspect) << c.width << "x" << c.height;
    EXPECT_EQ(layout.y_aspect, c.y_aspect) << c.width << "x" << c.height;
    EXPECT_EQ(layout.page_width, c.width);
    EXPECT_EQ(layout.page_height, c.height);
    EXPECT_EQ(layout.planes, 4);
  }
  // The font sheet is one plane with the 5:12 aspect of the 640x200 modes, despite being 1536
  // pixels wide.
  const blpack::IlbmLayout sheet = blpack::SheetLayout(1536, 10);
  EXPECT_EQ(sheet.planes, 1);
  EXPECT_EQ(sheet.x_aspect, 5);
  EXPECT_EQ(sheet.y_aspect, 12);
}

// ---------------------------------------------------------------------------------------------------------
// blpack sheet

// 640x84 in black and white: long runs on the left, noise on the right, a lone pixel in each corner.
Picture IconSheetPattern() {
  // Every pixel is pure black or white in all three channels, since the sheet converter refuses
  // anything else.
  Picture p{640, 84, {}};
  Noise noise{3};
  for (uint32_t y = 0; y < 84; ++y) {
    for (uint32_t x = 0; x < 640; ++x) {
      // The left 300 columns form diagonal bands 7 pixels wide, shifting every 5 rows, which gives
      // long runs. The rest is noise from a fixed seed.
      bool lit = x < 300 ? ((x / 7 + y / 5) % 3 == 0) : (noise.Next() % 2 == 0);
      // The four corner pixels are forced on so that the first and last bit of the first and last
      // rows are checked.
      if ((x == 0 || x == 639) && (y == 0 || y == 83)) lit = true;
      p.rgb.insert(p.rgb.end(), 3, lit ? 255 : 0);
    }
  }
  return p;
}

TEST(BlpackSheet, WritesTheOneBitSheetNetpbmReadsBack) {
  REQUIRE_ILBMTOPPM(ilbmtoppm);
  const fs::path root = TestFolder();
  const Picture source = IconSheetPattern();
  WritePng(root / "icons.png", source);
  // The fs::path arguments convert to std::string in the argument list.
  const ProcessResult r = RunBlpack({"sheet", root / "icons.png", "-o", root / "BL-ICON.LBM"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");

  const DecodedIlbm d = DecodeIlbm(ReadFile(root / "BL-ICON.LBM"));
  // Checks the chunk order as well as the chunks themselves: BMHD, then CMAP, then BODY.
  EXPECT_EQ(d.chunk_ids, (std::vector<std::string>{"BMHD", "CMAP", "BODY"}));
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 84);
  EXPECT_EQ(d.planes, 1);
  EXPECT_EQ(d.masking, 0);
  EXPECT_EQ(d.compression, 1);
  EXPECT_EQ(d.transparent, 0);
  EXPECT_EQ(d.x_aspect, 5);
  EXPECT_EQ(d.y_aspect, 12);
  EXPECT_EQ(d.page_width, 640);
  EXPECT_EQ(d.page_height, 84);
  // Index 0 is black and index 1 is white, so a lit pixel is bit 1.
  EXPECT_EQ(d.cmap, (std::vector<testing_support::Rgb8>{{0, 0, 0}, {255, 255, 255}}));
  EXPECT_EQ(d.AsPicture(), source);
  // netpbm must read the file to the same pixels as the decoder here.
  EXPECT_EQ(Ilbmtoppm(*ilbmtoppm, root / "BL-ICON.LBM"), source);
}

// ---------------------------------------------------------------------------------------------------------
// blpack font

const fs::path kSampleFont = fs::path(BL8_SOURCE_DIR) / "sample/fonts/6x10-ISO8859-2.bdf";

// Glyph g of a sheet as rows of '#' and '.'.
std::vector<std::string> GlyphArt(const std::vector<uint8_t>& sheet, int code) {
  // The sheet is one byte per pixel, row-major, kFontSheetWidth bytes per row. Glyph g's cell
  // starts at column g * kGlyphWidth.
  std::vector<std::string> rows;
  // g is the cell index: font codes start at kFirstFontCode, not at 0.
  const int g = code - blpack::kFirstFontCode;
  for (int y = 0; y < blpack::kGlyphHeight; ++y) {
    std::string row;
    for (int x = 0; x < blpack::kGlyphWidth; ++x)
      row.push_back(
          sheet[static_cast<size_t>(y * blpack::kFontSheetWidth + g * blpack::kGlyphWidth + x)] ? '#' : '.');
    rows.push_back(row);
  }
  return rows;
}

TEST(BlpackFont, SampleFontSheetIsWhatNetpbmReadsBack) {
  REQUIRE_ILBMTOPPM(ilbmtoppm);
  const fs::path root = TestFolder();
  const ProcessResult r = RunBlpack({"font", kSampleFont, "-o", root / "BL-FONT.LBM"});
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // The expected picture is built in-process from the same parser and builder. This test therefore
  // checks how the sheet is written to ILBM; glyph shapes are checked in the next test.
  const std::vector<uint8_t> sheet =
      blpack::BuildFontSheet(blpack::ParseBdf(ReadFile(kSampleFont), "font"), "font");
  Picture expected{1536, 10, {}};
  // Any nonzero byte becomes white, and zero becomes black.
  for (const uint8_t lit : sheet) expected.rgb.insert(expected.rgb.end(), 3, lit ? 255 : 0);

  const DecodedIlbm d = DecodeIlbm(ReadFile(root / "BL-FONT.LBM"));
  EXPECT_EQ(d.width, 1536);
  EXPECT_EQ(d.height, 10);
  EXPECT_EQ(d.planes, 1);
  EXPECT_EQ(d.masking, 0);
  EXPECT_EQ(d.compression, 1);
  EXPECT_EQ(d.x_aspect, 5);
  EXPECT_EQ(d.y_aspect, 12);
  EXPECT_EQ(d.page_width, 1536);
  EXPECT_EQ(d.page_height, 10);
  EXPECT_EQ(d.cmap, (std::vector<testing_support::Rgb8>{{0, 0, 0}, {255, 255, 255}}));
  EXPECT_EQ(d.AsPicture(), expected);
  EXPECT_EQ(Ilbmtoppm(*ilbmtoppm, root / "BL-FONT.LBM"), expected);
}

TEST(BlpackFont, SampleFontPutsHungarianLettersInTheirCells) {
  // The codes are font codes, not Latin-2. SyntheticBdf adds 0x20 from 0x80 on, so 0xD5 is Latin-2
  // 0xF5, which a refusal case reports as U+0151.
  const std::vector<uint8_t> sheet =
      blpack::BuildFontSheet(blpack::ParseBdf(ReadFile(kSampleFont), "font"), "font");
  // clang-format off
  const std::map<int, std::vector<std::string>> expected{
      {'A', {"........", "...#....", "..#.#...", ".#...#..", ".#...#..",
             ".#####..", ".#...#..", ".#...#..", "........", "........"}},
      {'g', {"........", "........", "........", "..####..", ".#...#..",
             ".#...#..", "..####..", ".....#..", ".#...#..", "..###..."}},
      {0xD5 /* o with double acute */, {"..#..#..", ".#..#...", "........", "..###...", ".#...#..",
                                        ".#...#..", ".#...#..", "..###...", "........", "........"}},
      {0xBB /* capital U with double acute */, {"..#..#..", ".#..#...", "........", ".#...#..", ".#...#..",
                                                ".#...#..", ".#...#..", "..###...", "........", "........"}},
      {0xC1 /* a with acute */, {"....#...", "...#....", "........", "..###...", ".....#..",
                                 "..####..", ".#...#..", "..####..", "........", "........"}},
      {0x7F /* DEL: no glyph, blank */, std::vector<std::string>(10, "........")},
  };
  // clang-format on
  for (const auto& [code, art] : expected) EXPECT_EQ(GlyphArt(sheet, code), art) << "code " << code;
}

// A BDF font of every glyph the sheet needs, each glyph a 3x3 block of its code's bits, in either
// character set; extra glyphs can be given as BDF text.
std::string SyntheticBdf(bool unicode, const std::string& extra_glyphs = "", int skip_code = -1) {
  // The header declares ascent 7 and descent 2, a 9-row font. CHARS 192 counts the codes
  // 0x20..0xDF generated below. Extra glyphs come first, so they take precedence over the
  // generated glyph of the same encoding.
  std::string bdf =
      "STARTFONT 2.1\nCOMMENT made by the test\nFONT -Test-Cells-Medium-R-Normal--9-90-75-75-C-60-" +
      std::string(unicode ? "ISO10646-1" : "ISO8859-2") +
      "\nSIZE 9 75 75\nFONTBOUNDINGBOX 6 9 0 -2\nSTARTPROPERTIES 4\n"
      "CHARSET_REGISTRY \"" +
      (unicode ? "ISO10646" : "ISO8859") + "\"\nCHARSET_ENCODING \"" + (unicode ? "1" : "2") +
      "\"\nFONT_ASCENT 7\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 192\n";
  bdf += extra_glyphs;
  for (int code = 0x20; code < 0xE0; ++code) {
    // Skipping a code makes a font with one missing glyph, used by the FontLacksAGlyph refusal.
    if (code == skip_code) continue;
    // In Latin-2 mode, codes from 0x80 move up by 0x20, so 0x80..0xDF become 0xA0..0xFF. In
    // Unicode mode, the converter's own mapping gives the encoding.
    const long encoding =
        unicode ? static_cast<long>(blpack::FontCodeToUnicode(code)) : (code < 0x80 ? code : code + 0x20);
    bdf += "STARTCHAR c" + std::to_string(code) + "\nENCODING " + std::to_string(encoding) +
           "\nSWIDTH 600 0\nDWIDTH 6 0\nBBX 3 3 1 0\nBITMAP\n";
    for (int r = 0; r < 3; ++r) {
      // Row r holds bits 3r..3r+2 of the code. Example: 0x41 is 001 000 001, so rows 0 and 2 are
      // 001 and row 1 is empty.
      const int bits = (code >> (3 * r)) & 7;
      char hex[8];
      // Shifting by 5 puts the three bits at the top of the byte, where BDF keeps the leftmost
      // pixel: 001 becomes 0x20. The buffer holds two hex digits, a newline and the terminator.
      std::snprintf(hex, sizeof hex, "%02X\n", bits << 5);
      bdf += hex;
    }
    bdf += "ENDCHAR\n";
  }
  return bdf + "ENDFONT\n";
}

TEST(BlpackFont, UnicodeAndLatin2FontsGiveTheSameSheet) {
  const std::vector<uint8_t> from_unicode =
      blpack::BuildFontSheet(blpack::ParseBdf(SyntheticBdf(true), "u"), "u");
  const std::vector<uint8_t> from_latin2 =
      blpack::BuildFontSheet(blpack::ParseBdf(SyntheticBdf(false), "l"), "l");
  // Compares whole sheets, so every one of the 192 cells must match between the two encodings.
  EXPECT_TRUE(from_unicode == from_latin2);
  // The font is 9 rows (ascent 7, descent 2) in the 10-row cell: its top row is cell row 0, the baseline
  // falls below cell row 6, and a 3x3 glyph on the baseline with x offset 1 fills rows 4 to 6, columns 2
  // to 4.
  for (const int code : {0x41, 0xD5, 0xBB, 0xDB, 0x80, 0xDF}) {
    std::vector<std::string> art(10, "........");
    for (int r = 0; r < 3; ++r)
      for (int b = 0; b < 3; ++b)
        if ((code >> (3 * r)) & (4 >> b)) art[static_cast<size_t>(4 + r)][static_cast<size_t>(2 + b)] = '#';
    EXPECT_EQ(GlyphArt(from_unicode, code), art) << "code " << code;
  }
}

TEST(BlpackFont, GlyphsOfEveryBoxSitOnTheCommonBaseline) {
  struct Case {
    const char* label;
    const char* bbx;     // "w h xoff yoff" of a glyph for 'A'
    const char* bitmap;  // its rows
    std::vector<std::string> art;
  };
  // clang-format off
  const Case cases[] = {
      {"FullCell", "6 9 0 -2", "FC\n84\n84\n84\n84\n84\n84\n84\nFC\n",
       {".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.",
        ".######.", "........"}},
      {"DotOnBaseline", "1 1 0 0", "80\n",
       {"........", "........", "........", "........", "........", "........", ".#......", "........",
        "........", "........"}},
      {"DotBelowBaseline", "1 1 5 -2", "80\n",
       {"........", "........", "........", "........", "........", "........", "........", "........",
        "......#.", "........"}},
      {"WideRowHexOfTwoBytes", "7 1 -1 3", "FE00\n",
       {"........", "........", "........", "#######.", "........", "........", "........", "........",
        "........", "........"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // From the expected art: a box `w h x y` lands with its top row at 6 - y - h + 1 and its left
    // column at 1 + x. For example, DotBelowBaseline (1 1 5 -2) lands at row 8, column 6. Only the
    // leftmost w bits of a hex row count.
    const std::string glyph =
        "STARTCHAR big\nENCODING 65\nBBX "s + c.bbx + "\nBITMAP\n" + c.bitmap + "ENDCHAR\n";
    // The first glyph of an encoding wins, so this one replaces the generated 'A'.
    const std::vector<uint8_t> sheet =
        blpack::BuildFontSheet(blpack::ParseBdf(SyntheticBdf(false, glyph), "f"), "f");
    EXPECT_EQ(GlyphArt(sheet, 'A'), c.art) << c.label;
  }
}

// Whatever a font file holds, reading it either succeeds or reports a fault, never reading outside the text
// (the sanitizer build would catch it).
TEST(BlpackFont, ParserSurvivesEveryTruncationAndByteChange) {
  const std::string font =
      "STARTFONT 2.1\nFONTBOUNDINGBOX 6 10 0 -2\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO8859\"\n"
      "CHARSET_ENCODING \"2\"\nENDPROPERTIES\nCHARS 2\nSTARTCHAR A\nENCODING 65\nBBX 5 3 0 0\nBITMAP\n"
      "70\n88\nF8\nENDCHAR\nSTARTCHAR odblacute\nENCODING 245\nBBX 6 2 -1 7\nBITMAP\n48\n90\nENDCHAR\n"
      "ENDFONT\n";
  // Parsing either returns glyphs whose bitmaps match their boxes exactly, or throws ToolError.
  // Any other exception escapes and fails the test.
  const auto attempt = [](const std::string& text) {
    try {
      const blpack::BdfFont parsed = blpack::ParseBdf(text, "f");
      for (const blpack::BdfGlyph& glyph : parsed.glyphs) {
        EXPECT_EQ(glyph.rows.size(), static_cast<size_t>(glyph.box.height));
        for (const std::vector<bool>& row : glyph.rows)
          EXPECT_EQ(row.size(), static_cast<size_t>(glyph.box.width));
      }
      // Most mutated fonts lack glyphs, so building the sheet usually ends in ToolError. The call
      // still exercises the builder on whatever parsed.
      blpack::BuildFontSheet(parsed, "f");
    } catch (const blpack::ToolError&) {
    }
  };
  // The unchanged font must parse, so the loops below start from valid text.
  EXPECT_NO_THROW(blpack::ParseBdf(font, "f"));
  // Every prefix is tried, from the empty text up to the whole font.
  for (size_t length = 0; length <= font.size(); ++length) attempt(font.substr(0, length));
  for (size_t at = 0; at < font.size(); ++at) {
    // Each byte is replaced in turn by a line break, a separator, a sign, a digit, a hex letter, a
    // quote, a non-ASCII byte and NUL. That is eight variants per position.
    for (const char value : {'\0', '\n', ' ', '-', '9', 'F', '"', '\xFF'}) {
      std::string changed = font;
      changed[at] = value;
      attempt(changed);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// blpack ilbm

struct ExactCase {
  // Used as the instance name.
  const char* label;
  // Both the --planes argument and the noise seed for the picture.
  uint8_t planes;
  uint32_t width, height;
  // The number of palette colours Patterned uses. It is at most 1 << planes, so no colour is lost.
  unsigned colours;
};

class BlpackIlbmExact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(BlpackIlbmExact, PicturesWithFewEnoughColoursKeepEveryPixel) {
  REQUIRE_ILBMTOPPM(ilbmtoppm);
  const ExactCase& c = GetParam();
  const fs::path root = TestFolder();
  // The seed is the plane count, so each instance gets its own noise.
  const Picture source = Patterned(c.width, c.height, c.colours, c.planes);
  WritePng(root / "in.png", source);
  const ProcessResult r =
      RunBlpack({"ilbm", root / "in.png", "-o", root / "OUT.LBM", "--planes", std::to_string(c.planes)});
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const DecodedIlbm d = DecodeIlbm(ReadFile(root / "OUT.LBM"));
  EXPECT_EQ(d.width, c.width);
  EXPECT_EQ(d.height, c.height);
  EXPECT_EQ(d.planes, c.planes);
  EXPECT_EQ(d.masking, 0);
  EXPECT_EQ(d.compression, 1);
  // The aspect is taken from PictureLayout for the same size, tying the converter to the layout
  // rules tested above.
  const blpack::IlbmLayout layout =
      blpack::PictureLayout(static_cast<uint16_t>(c.width), static_cast<uint16_t>(c.height), c.planes);
  EXPECT_EQ(d.x_aspect, layout.x_aspect);
  EXPECT_EQ(d.y_aspect, layout.y_aspect);
  ASSERT_EQ(d.cmap.size(), 1u << c.planes) << "the CMAP has every colour the planes can name";
  // The colours in order of first appearance: stripe colour 0 opens the picture.
  EXPECT_EQ(d.cmap[0],
            (testing_support::Rgb8{PaletteColour(0)[0], PaletteColour(0)[1], PaletteColour(0)[2]}));
  // Only TwoPlanesThreeColours leaves a spare entry: 3 of 4, so index 3 must be black.
  for (size_t i = c.colours; i < d.cmap.size(); ++i)
    EXPECT_EQ(d.cmap[i], testing_support::Rgb8{}) << "unused entries are black";
  EXPECT_EQ(d.AsPicture(), source);
  // With the colours fitting the planes, both decoders must return every source pixel unchanged.
  EXPECT_EQ(Ilbmtoppm(*ilbmtoppm, root / "OUT.LBM"), source);
}

// The labels become the instance names, which is why they contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BlpackIlbmExact,
                         ::testing::Values(ExactCase{"OnePlaneOddWidth", 1, 45, 17, 2},
                                           ExactCase{"OnePlaneFullSize", 1, 640, 256, 2},
                                           ExactCase{"TwoPlanesThreeColours", 2, 320, 9, 3},
                                           ExactCase{"ThreePlanesWide", 3, 640, 5, 8},
                                           ExactCase{"FourPlanes", 4, 320, 200, 16},
                                           ExactCase{"FourPlanesTall", 4, 640, 256, 16},
                                           ExactCase{"FivePlanes", 5, 320, 200, 32},
                                           ExactCase{"FivePlanesTall", 5, 320, 256, 32}),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

// Paint programs often save palette PNGs: they must arrive with their colours, in any bit depth.
TEST(BlpackIlbm, PalettePngsKeepTheirColours) {
  REQUIRE_ILBMTOPPM(ilbmtoppm);
  const fs::path root = TestFolder();
  const Picture source = Patterned(320, 40, 16, 9);
  std::vector<uint8_t> colormap;
  for (unsigned c = 0; c < 16; ++c) {
    const auto rgb = PaletteColour(c);
    colormap.insert(colormap.end(), rgb.begin(), rgb.end());
  }
  // Maps each pixel back to its palette index by searching the 16 colours.
  std::vector<uint8_t> indices;
  for (size_t p = 0; p < source.rgb.size(); p += 3) {
    for (uint8_t c = 0; c < 16; ++c) {
      if (std::equal(source.rgb.begin() + static_cast<long>(p), source.rgb.begin() + static_cast<long>(p + 3),
                     colormap.begin() + 3 * c)) {
        indices.push_back(c);
        break;
      }
    }
  }
  // Every pixel must have found its colour, 12800 in all, or the PNG would be short.
  ASSERT_EQ(indices.size(), size_t{320} * 40);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 320;
  image.height = 40;
  // An RGB colormap format makes libpng write a PNG with a PLTE chunk and indexed pixels.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  ASSERT_TRUE(
      png_image_write_to_file(&image, (root / "in.png").c_str(), 0, indices.data(), 0, colormap.data()))
      << image.message;
  // Byte 25 is IHDR's colour type: 8 signature bytes, 4 length bytes, "IHDR", 4 bytes of width, 4
  // of height and 1 of bit depth come before it. Value 3 means palette.
  ASSERT_EQ(ReadFile(root / "in.png").substr(25, 1), "\x03") << "colour type: a palette PNG";

  const ProcessResult r = RunBlpack({"ilbm", root / "in.png", "-o", root / "OUT.LBM", "--planes", "4"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Ilbmtoppm(*ilbmtoppm, root / "OUT.LBM"), source);
}

TEST(BlpackIlbm, TransparentPixelsBecomeBlack) {
  REQUIRE_ILBMTOPPM(ilbmtoppm);
  const fs::path root = TestFolder();
  Picture source{320, 3, {}};
  std::vector<uint8_t> alpha;
  // Copied while rgb is still empty, so only the size carries over.
  Picture expected = source;
  for (uint32_t p = 0; p < 960; ++p) {
    source.rgb.insert(source.rgb.end(), {200, 100, 50});
    alpha.push_back(p % 3 == 0 ? 0 : (p % 3 == 1 ? 255 : 128));
    const uint8_t a = alpha.back();
    // Each channel is multiplied by alpha/255, rounded. For a = 128: (200·128+127)/255 = 100, then
    // 50 and 25. So the picture has 3 colours, which fit 2 planes exactly.
    expected.rgb.insert(expected.rgb.end(), {static_cast<uint8_t>((200 * a + 127) / 255),
                                             static_cast<uint8_t>((100 * a + 127) / 255),
                                             static_cast<uint8_t>((50 * a + 127) / 255)});
  }
  WritePng(root / "in.png", source, &alpha);
  const ProcessResult r = RunBlpack({"ilbm", root / "in.png", "-o", root / "OUT.LBM", "--planes", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Ilbmtoppm(*ilbmtoppm, root / "OUT.LBM"), expected);
}

TEST(BlpackIlbm, ManyColoursAreReducedToWhatThePlanesHold) {
  REQUIRE_ILBMTOPPM(ilbmtoppm);
  const fs::path root = TestFolder();
  // A smooth diagonal gradient of thousands of colours.
  Picture source{320, 200, {}};
  // The blue channel uses x + y, which peaks at 319 + 199 = 518, so every channel spans 0..255.
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 320; ++x)
      source.rgb.insert(source.rgb.end(),
                        {static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y * 255 / 199),
                         static_cast<uint8_t>((x + y) * 255 / 518)});
  // More than 32 colours means even 5 planes must reduce.
  ASSERT_GT(Colours(source).size(), 32u);
  WritePng(root / "in.png", source);
  for (const uint8_t planes : {1, 3, 5}) {
    SCOPED_TRACE(planes);
    const ProcessResult r =
        RunBlpack({"ilbm", root / "in.png", "-o", root / "OUT.LBM", "--planes", std::to_string(planes)});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const DecodedIlbm d = DecodeIlbm(ReadFile(root / "OUT.LBM"));
    EXPECT_EQ(d.planes, planes);
    const Picture ours = d.AsPicture();
    // netpbm is compared with this file's decoder, not with the source, because reduction changes
    // pixels.
    EXPECT_EQ(Ilbmtoppm(*ilbmtoppm, root / "OUT.LBM"), ours);
    // The result uses no more colours than the planes can name, and at least two.
    EXPECT_LE(Colours(ours).size(), 1u << planes);
    EXPECT_GE(Colours(ours).size(), 2u);
    // Dithered, the picture keeps its average colour: compare the means of 16x16 blocks. Two colours cannot
    // mix every colour of the gradient; eight come close and 32 closer (an all-black answer is off by 100).
    double total = 0;
    int blocks = 0;
    // Only whole 16x16 blocks count: 12 rows of blocks (192 of 200 lines) by 20 columns, times 3
    // channels, gives 720 blocks.
    for (uint32_t by = 0; by + 16 <= 200; by += 16) {
      for (uint32_t bx = 0; bx + 16 <= 320; bx += 16) {
        for (uint32_t channel = 0; channel < 3; ++channel) {
          long sum_source = 0, sum_ours = 0;
          for (uint32_t y = by; y < by + 16; ++y) {
            for (uint32_t x = bx; x < bx + 16; ++x) {
              sum_source += source.rgb[(y * 320 + x) * 3 + channel];
              sum_ours += ours.rgb[(y * 320 + x) * 3 + channel];
            }
          }
          // Dividing the block's sum difference by 256 pixels gives the mean difference per pixel
          // for that channel.
          total += std::abs(sum_source - sum_ours) / 256.0;
          ++blocks;
        }
      }
    }
    // One plane is left unchecked, since two colours cannot approximate the gradient.
    if (planes > 1) {
      EXPECT_LT(total / blocks, planes == 3 ? 16.0 : 6.0);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Refusals: one "blpack: FILE: reason" line, status 1, and no output file.

struct Refusal {
  // Becomes the instance name through PrintTo and the name generator.
  const char* label;
  // Prepares files under the root and returns the command line after "blpack"; the output is root/out/X.
  std::vector<std::string> (*arrange)(const fs::path& root);
  // The file that the error line must name, joined to the root before comparison.
  const char* offender;  // relative to the root
  // A substring of the error line, not the whole line.
  const char* reason;
};

Picture Solid(uint32_t width, uint32_t height, uint8_t grey) {
  // The size is computed in size_t before allocation.
  return Picture{width, height, std::vector<uint8_t>(size_t{width} * height * 3, grey)};
}

std::vector<std::string> Font(const fs::path& root, const std::string& bdf) {
  // Every font refusal writes to f.bdf, so its offender is always "f.bdf".
  WriteBytes(root / "f.bdf", bdf);
  return {"font", root / "f.bdf", "-o", root / "out" / "X"};
}

const Refusal kRefusals[] = {
    {"FontMissing",
     [](const fs::path& root) {
       // Nothing is written, so none.bdf does not exist.
       return std::vector<std::string>{"font", root / "none.bdf", "-o", root / "out" / "X"};
     },
     "none.bdf", "cannot read"},
    {"FontIsNotBdf", [](const fs::path& root) { return Font(root, "P1\n1 1\n0\n"); }, "f.bdf",
     "not a BDF font"},
    {"FontEndsEarly",
     [](const fs::path& root) {
       const std::string bdf = SyntheticBdf(false);
       return Font(root, bdf.substr(0, bdf.find("CHARS 192\n") + 10));
     },
     "f.bdf", "line 12: the file ends before ENDFONT"},
    {"FontLacksAGlyph", [](const fs::path& root) { return Font(root, SyntheticBdf(false, "", 0xD5)); },
     "f.bdf", "no glyph for U+0151 (font code 0xD5)"},
    {"FontGlyphTooTall",
     [](const fs::path& root) {
       // 11 rows cannot fit the 10-row cell. As an extra glyph, it comes first and replaces the
       // generated 'A'.
       return Font(root, SyntheticBdf(true, "STARTCHAR tall\nENCODING 65\nBBX 1 11 0 -2\nBITMAP\n"s +
                                                "80\n80\n80\n80\n80\n80\n80\n80\n80\n80\n80\nENDCHAR\n"));
     },
     "f.bdf", "does not fit the 8x10 cell"},
    {"FontBitmapRowNotHex",
     [](const fs::path& root) {
       return Font(root,
                   SyntheticBdf(true, "STARTCHAR bad\nENCODING 65\nBBX 8 1 0 0\nBITMAP\nZZ\nENDCHAR\n"));
     },
     "f.bdf", "line 17: glyph bad"},
    {"FontBoxChangedAfterBitmap",
     [](const fs::path& root) {
       return Font(root,
                   SyntheticBdf(
                       true, "STARTCHAR late\nENCODING 65\nBBX 1 1 0 0\nBITMAP\n80\nBBX 8 1 0 0\nENDCHAR\n"));
     },
     "f.bdf", "line 18: glyph late: BBX comes after its BITMAP"},
    {"FontOfOtherCharset",
     [](const fs::path& root) {
       std::string bdf = SyntheticBdf(false);
       // The first quoted "2" is CHARSET_ENCODING's value, since the FONT line's ISO8859-2 is
       // unquoted. The error names ISO8859-1 from the properties, even though the FONT name still
       // says -2.
       bdf.replace(bdf.find("\"2\""), 3, "\"1\"");
       return Font(root, bdf);
     },
     "f.bdf", "ISO8859-1"},
    {"SheetNotAPng",
     [](const fs::path& root) {
       // GIF bytes, with no PNG signature.
       WriteBytes(root / "s.png", "GIF89a");
       return std::vector<std::string>{"sheet", root / "s.png", "-o", root / "out" / "X"};
     },
     "s.png", "not a readable PNG"},
    {"SheetWrongSize",
     [](const fs::path& root) {
       // One row more than the required 640x84.
       WritePng(root / "s.png", Solid(640, 85, 0));
       return std::vector<std::string>{"sheet", root / "s.png", "-o", root / "out" / "X"};
     },
     "s.png", "must be 640x84 pixels, this picture is 640x85"},
    {"SheetGreyPixel",
     [](const fs::path& root) {
       Picture p = Solid(640, 84, 255);
       // Green of pixel x=7, y=5 becomes 128, and the message gives it as (x, y).
       p.rgb[(5 * 640 + 7) * 3 + 1] = 128;
       WritePng(root / "s.png", p);
       return std::vector<std::string>{"sheet", root / "s.png", "-o", root / "out" / "X"};
     },
     "s.png", "pixel (7, 5) is neither black nor white"},
    {"PictureMissing",
     [](const fs::path& root) {
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "4"};
     },
     "p.png", "cannot read"},
    {"PictureIsAFolder",
     [](const fs::path& root) {
       // A folder carrying the input's name, so the read fails on a folder rather than a missing
       // file.
       fs::create_directories(root / "p.png");
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "4"};
     },
     "p.png", "is a folder"},
    {"PictureTruncated",
     [](const fs::path& root) {
       WritePng(root / "full.png", Patterned(320, 200, 16, 1));
       // 300 bytes keep the signature and IHDR, which end at byte 33, but cut off the image data.
       WriteBytes(root / "p.png", ReadFile(root / "full.png").substr(0, 300));
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "4"};
     },
     "p.png", "damaged"},
    {"OnePlaneTooWide",
     [](const fs::path& root) {
       // One column over the 640 limit at one plane.
       WritePng(root / "p.png", Solid(641, 10, 0));
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "1"};
     },
     "p.png", "at most 640x256 pixels, this one is 641x10"},
    {"FourPlanesOddWidth",
     [](const fs::path& root) {
       // At 4 planes, 300 is neither of the allowed widths.
       WritePng(root / "p.png", Solid(300, 200, 0));
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "4"};
     },
     "p.png", "320 or 640 pixels wide"},
    {"FourPlanesTooTall",
     [](const fs::path& root) {
       // The message names both limits, so 640x257 at 2 planes exceeds the 640x256 one.
       WritePng(root / "p.png", Solid(640, 257, 0));
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "2"};
     },
     "p.png", "at most 640x256 or 320x200 pixels, this one is 640x257"},
    {"FourPlanesNarrowAndTall",
     [](const fs::path& root) {
       // A 320-wide picture is held to 200 lines, so 201 is one too many.
       WritePng(root / "p.png", Solid(320, 201, 0));
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "4"};
     },
     "p.png", "at most 640x256 or 320x200 pixels, this one is 320x201"},
    {"FivePlanesOfAnotherSize",
     [](const fs::path& root) {
       // At 5 planes only 320x200 and 320x256 are accepted, so one line short is refused.
       WritePng(root / "p.png", Solid(320, 199, 0));
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "5"};
     },
     "p.png", "must be 320x200 or 320x256 pixels, this one is 320x199"},
    {"PictureHuge",
     [](const fs::path& root) {
       // The expected message is the 4096 cap, not the 640 one, so the cap is checked first.
       WritePng(root / "p.png", Solid(5000, 1, 0));
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "X", "--planes", "1"};
     },
     "p.png", "larger than 4096x4096"},
    {"OutputFolderMissing",
     [](const fs::path& root) {
       // The picture itself is valid. Only out/no is missing, so the output path is the offender.
       WritePng(root / "p.png", Solid(32, 32, 0));
       return std::vector<std::string>{"ilbm", root / "p.png", "-o", root / "out" / "no" / "X", "--planes",
                                       "1"};
     },
     "out/no/X", "cannot create"},
};

// Google Test finds this overload and prints the label, rather than raw bytes, when an instance
// fails.
void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.label;
}

class BlpackConvertRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BlpackConvertRefusal, NamesTheFileAndWritesNothing) {
  const fs::path root = TestFolder();
  // Creates only root/out: the is_empty check below needs it, and OutputFolderMissing relies on
  // out/no not being there.
  fs::create_directories(root / "out");
  const ProcessResult r = RunBlpack(GetParam().arrange(root));
  EXPECT_EQ(r.exit_code, 1);
  // rfind at position 0 checks that the line starts with "blpack: <absolute path>: ".
  EXPECT_EQ(r.err.rfind("blpack: " + (root / GetParam().offender).string() + ": ", 0), 0u) << r.err;
  // Exactly one newline in stderr, so the refusal is a single line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
  // Any file left in out, even a partial one, fails the case.
  EXPECT_TRUE(fs::is_empty(root / "out"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlpackConvertRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& test_case) { return std::string(test_case.param.label); });

TEST(BlpackConvertCommandLine, HelpNamesTheConvertersAndMisuseIsAUsageError) {
  // Help goes to stdout with status 0, unlike misuse.
  ProcessResult r = RunBlpack({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  for (const char* synopsis : {"blpack font FONT.bdf -o FILE", "blpack sheet ICONS.png -o FILE",
                               "blpack ilbm PICTURE.png -o FILE --planes 1..5"}) {
    EXPECT_NE(r.out.find(synopsis), std::string::npos) << r.out;
  }
  // The misuses: a missing -o, two inputs, a missing input, a missing --planes, and plane counts
  // outside 1..5.
  const std::vector<std::vector<std::string>> misuses{
      {"font", "a.bdf"},
      {"font", "a.bdf", "b.bdf", "-o", "x"},
      {"sheet", "a.png"},
      {"sheet", "-o", "x"},
      {"ilbm", "a.png", "-o", "x"},
      {"ilbm", "a.png", "-o", "x", "--planes", "0"},
      {"ilbm", "a.png", "-o", "x", "--planes", "6"},
      {"ilbm", "a.png", "-o", "x", "--planes", "12"},
      {"ilbm", "a.png", "--planes", "2"},
  };
  for (const std::vector<std::string>& arguments : misuses) {
    r = RunBlpack(arguments);
    // A usage error gives status 2, set apart from the status 1 of a refused file.
    EXPECT_EQ(r.exit_code, 2) << ::testing::PrintToString(arguments);
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
  }
}

}  // namespace

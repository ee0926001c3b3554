#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "picture/ilbm_loader.h"
#include "picture/colour_loaders.h"
#include "picture/mono_converter.h"
#include "tests/support/archive_image.h"
#include "tests/support/ilbm_writer.h"
#include "tests/support/picture_run.h"

namespace {

using testing_support::BmhdData;
using testing_support::IlbmChunk;
using testing_support::IlbmForm;
using testing_support::ImageEntry;
using testing_support::PackByteRun1;
using testing_support::RawChunk;
using testing_support::PictureIlbm;
using testing_support::PictureRun;
using testing_support::PictureSpec;

constexpr uint8_t kCga = 6;
constexpr uint8_t kEga = 16;
constexpr uint8_t kVga = 19;

std::string Bmhd(uint16_t width, uint16_t height, uint8_t planes, uint8_t masking = 0, uint8_t compression = 0) {
  return IlbmChunk("BMHD", BmhdData(width, height, planes, masking, compression));
}

// n colours of three bytes each, colour c being (c, c + 1, c + 2) plus `base`.
std::string Cmap(int colours, int base = 0) {
  std::string rgb;
  for (int c = 0; c < colours; ++c) {
    for (int k = 0; k < 3; ++k) rgb.push_back(static_cast<char>(base + c + k));
  }
  return IlbmChunk("CMAP", rgb);
}

std::string Body(const std::string& data) { return IlbmChunk("BODY", data); }

// A plain 16-pixel, one-plane picture of `rows` rows: two bytes a row.
std::string PlainRows(int rows) { return std::string(static_cast<size_t>(rows) * 2, '\x5A'); }

std::string PackedRows(int rows, int row_bytes) {
  std::string out;
  for (int r = 0; r < rows; ++r) out += PackByteRun1(std::string(static_cast<size_t>(row_bytes), static_cast<char>(r)));
  return out;
}

// An annotation chunk of `length` bytes put in front of the BMHD of an ILBM, moving everything after it.
std::string WithChunkInFront(const std::string& ilbm, size_t length) {
  return IlbmForm(IlbmChunk("ANNO", std::string(length, 'a')) + ilbm.substr(12));
}

// Each case is the last entry of its own issue file, so a read that runs on past it meets the file's end.
class IlbmTest : public ::testing::Test {
 protected:
  void Open(const std::vector<ImageEntry>& entries) { run_ = std::make_unique<PictureRun>(entries); }

  // The load's code, 0 for success.
  ErrorCode LoadPicture(const std::string& name, uint8_t adapter = kVga) { return run_->Load(name, adapter); }

  ErrorCode LoadOne(const std::string& bytes, Purpose purpose, uint8_t adapter) {
    Open({{"P.LBM", bytes}});
    return run_->Load("P.LBM", adapter, purpose);
  }

  std::unique_ptr<PictureRun> run_;
};

TEST_F(IlbmTest, StructureCodes) {
  const std::string head = Bmhd(16, 4, 1);
  const std::string good = head + Cmap(2) + Body(PlainRows(4));
  std::string short_form = IlbmForm(head + Cmap(2));
  short_form += Body(PlainRows(4));  // outside the FORM's length
  std::string jpeg = IlbmForm(good);
  jpeg.replace(8, 4, "JPEG");
  struct Case {
    const char* what;
    std::string bytes;
    uint8_t adapter;
    ErrorCode code;
  } cases[] = {
      {"a picture", IlbmForm(good), kVga, 0},
      {"not a FORM", "FORN" + IlbmForm(good).substr(4), kVga, kNotAForm},
      {"not an ILBM", jpeg, kVga, kNotAnIlbm},
      {"FORM ends after CMAP", short_form, kVga, kFormIncomplete},
      {"FORM ends before BMHD", IlbmForm(""), kVga, kFormIncomplete},
      {"skipped chunk runs past the file", IlbmForm(head + RawChunk("ANNO", 0xFFFFFF, "abc")), kVga, kChunkUnreadable},
      {"CMAP runs past the file", IlbmForm(head + RawChunk("CMAP", 96, "abc")), kVga, kChunkUnreadable},
      {"BMHD fields past the file", IlbmForm(RawChunk("BMHD", 20, "ab")), kVga, kChunkUnreadable},
      {"CMAP before BMHD", IlbmForm(Cmap(2) + head + Body(PlainRows(4))), kVga, kChunkOutOfOrder},
      {"BODY before CMAP", IlbmForm(head + Body(PlainRows(4)) + Cmap(2)), kVga, kChunkOutOfOrder},
      {"two BMHD", IlbmForm(head + head + Cmap(2) + Body(PlainRows(4))), kVga, kChunkOutOfOrder},
      {"two CMAP", IlbmForm(head + Cmap(2) + Cmap(2) + Body(PlainRows(4))), kVga, kChunkOutOfOrder},
      {"two BODY", IlbmForm(good + Body(PlainRows(4))), kVga, kChunkOutOfOrder},
      {"plain row past the file", IlbmForm(Bmhd(16, 100, 1) + Cmap(2) + Body(PlainRows(4))), kVga,
       kPlainRowUnreadable},
      {"compression 2", IlbmForm(Bmhd(16, 4, 1, 0, 2) + Cmap(2) + Body(PlainRows(4))), kVga, kHeaderRefused},
      {"BMHD of 65,536", IlbmForm(RawChunk("BMHD", 0x10000, BmhdData(16, 4, 1, 0, 0))), kVga, kChunkTooLong},
      {"CMAP of 65,536", IlbmForm(head + RawChunk("CMAP", 0x10000, "")), kVga, kChunkTooLong},
      {"packed row with -128", IlbmForm(Bmhd(16, 1, 1, 0, 1) + Cmap(2) + Body("\x80\x01\x00\x00")), kCga,
       kPackedRowUnreadable},
      {"packed row past the file", IlbmForm(Bmhd(640, 9, 1, 0, 1) + Cmap(2) + Body("\x01\xAA")), kCga,
       kPackedRowUnreadable},
      {"colour row with -128", IlbmForm(Bmhd(320, 1, 4, 0, 1) + Cmap(16) + Body("\x80")), kVga,
       kColourRowUnreadable},
      {"colour picture of 32 colours", IlbmForm(Bmhd(320, 200, 5, 0, 1) + Cmap(32) + Body(PackedRows(1000, 40))),
       kVga, 0},
      {"the same on EGA is dithered", IlbmForm(Bmhd(320, 200, 5, 0, 1) + Cmap(32) + Body(PackedRows(1000, 40))),
       kEga, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadOne(c.bytes, Purpose::Picture, c.adapter), c.code) << c.what;
}

// What the loader cannot hold is refused with a picture code, before anything is written past the
// Palette or the RowBuffer.
TEST_F(IlbmTest, RefusesWhatItHasNoRoomFor) {
  struct Case {
    const char* what;
    std::string bytes;
    ErrorCode code;
  } cases[] = {
      {"CMAP of 33 colours", IlbmForm(Bmhd(16, 1, 5) + Cmap(33) + Body(PlainRows(5))), kChunkTooLong},
      {"CMAP of 97 bytes", IlbmForm(Bmhd(16, 1, 5) + IlbmChunk("CMAP", std::string(97, 'c'))), kChunkTooLong},
      {"0 planes", IlbmForm(Bmhd(16, 1, 0) + Cmap(2) + Body(PlainRows(1))), kHeaderRefused},
      {"6 planes", IlbmForm(Bmhd(16, 1, 6) + Cmap(32) + Body(PlainRows(6))), kHeaderRefused},
      {"255 planes", IlbmForm(Bmhd(16, 1, 255)), kHeaderRefused},
      {"641 pixels", IlbmForm(Bmhd(641, 1, 1) + Cmap(2) + Body(std::string(82, '\0'))), kHeaderRefused},
      {"BMHD of 19 bytes", IlbmForm(IlbmChunk("BMHD", BmhdData(16, 1, 1, 0, 0).substr(0, 19))), kChunkTooLong},
      {"literal run past the row", IlbmForm(Bmhd(16, 1, 1, 0, 1) + Cmap(2) + Body("\x02\x01\x02\x03")),
       kPackedRowUnreadable},
      {"repeat run past the row", IlbmForm(Bmhd(16, 1, 1, 0, 1) + Cmap(2) + Body("\xFE\x07")), kPackedRowUnreadable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadOne(c.bytes, Purpose::Picture, kCga), c.code) << c.what;
    EXPECT_EQ(Palette.rgb[95], 0) << c.what;
  }
  // 640 pixels is the widest picture row; 1536 is the font sheet's, which is no picture.
  EXPECT_EQ(LoadOne(IlbmForm(Bmhd(640, 1, 1) + Cmap(2) + Body(std::string(80, '\0'))), Purpose::Picture, kCga), 0);
  EXPECT_EQ(LoadOne(IlbmForm(Bmhd(1536, 1, 1) + Cmap(2) + Body(std::string(192, '\0'))), Purpose::Picture, kCga),
            kHeaderRefused);
}

TEST_F(IlbmTest, SkipsOtherChunksWhereverTheyStand) {
  const std::string odd = IlbmChunk("ANNO", "odd!!");  // 5 bytes and a pad byte
  const std::string empty = IlbmChunk("AUTH", "");
  // Its own bytes look like chunks, so skipping one byte too few or too many would find them.
  std::string big_data;
  while (big_data.size() < 0x10000) big_data += Bmhd(16, 1, 1);
  big_data.resize(0x10000);
  const std::string big = IlbmChunk("JUNK", big_data);
  const std::string picture = IlbmForm(odd + Bmhd(16, 2, 1) + empty + odd + Cmap(2) + big + odd +
                                       Body(PlainRows(2)) + odd + big + empty);
  EXPECT_EQ(LoadOne(picture, Purpose::Picture, kCga), 0);
  EXPECT_EQ(FormBytesLeft, 0u);
  // A BMHD of 22 bytes: the two extra bytes are passed over.
  const std::string long_header = IlbmChunk("BMHD", BmhdData(16, 2, 1, 0, 0) + "xx");
  EXPECT_EQ(LoadOne(IlbmForm(long_header + Cmap(2) + Body(PlainRows(2))), Purpose::Picture, kCga), 0);
  EXPECT_EQ(BitmapHeader.width, 16);
  EXPECT_EQ(BitmapHeader.height, 2);
}

TEST_F(IlbmTest, MaskRowsAreDecodedAndDropped) {
  // 16 pixels, 3 planes: per row the three plane rows and, with masking 1, a mask row.
  auto rows = [](bool mask) {
    std::string body;
    for (int line = 0; line < 3; ++line) {
      for (int plane = 0; plane < 3; ++plane) body += std::string(2, static_cast<char>(0x10 * line + plane + 1));
      if (mask) body += std::string(2, static_cast<char>(0x10 * line + 0xF));
    }
    return body;
  };
  const std::string trailer = IlbmChunk("ANNO", "after the body");
  EXPECT_EQ(LoadOne(IlbmForm(Bmhd(16, 3, 3, 1) + Cmap(8) + Body(rows(true)) + trailer), Purpose::Picture, kCga), 0);
  // The last row: its planes in slots 1 and 2 (slot 0 now holds the finished output line), the rest of
  // each slot and slots 3 and 4 clear.
  std::string expected_slots;
  for (int k = 1; k < 5; ++k) {
    std::string slot(80, '\0');
    if (k < 3) slot.replace(0, 2, std::string(2, static_cast<char>(0x20 + k + 1)));
    expected_slots += slot;
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(RowBuffer) + 80, 320), expected_slots);
  EXPECT_EQ(RowBuffer[kMaskSlot * kSlotBytes], 0x2F);
  for (uint8_t masking : {2, 3}) {
    EXPECT_EQ(LoadOne(IlbmForm(Bmhd(16, 3, 3, masking) + Cmap(8) + Body(rows(false)) + trailer), Purpose::Picture,
                      kCga),
              0)
        << int(masking);
  }
}

TEST_F(IlbmTest, ColourMapShorterThanTheColours) {
  Open({{"FULL.LBM", IlbmForm(Bmhd(16, 1, 5) + Cmap(32, 100) + Body(PlainRows(5)))},
        {"SIX.LBM", IlbmForm(Bmhd(16, 1, 4) + Cmap(6) + Body(PlainRows(4)))}});
  ASSERT_EQ(LoadPicture("FULL.LBM", kCga), 0);
  EXPECT_EQ(Palette.colour_count, 32);
  // A second load after a lookup starts its chunk order afresh.
  ASSERT_EQ(LoadPicture("SIX.LBM", kCga), 0);
  EXPECT_EQ(Palette.colour_count, 16);
  for (int c = 0; c < 32; ++c) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Palette.rgb[3 * c + k], (c < 6 ? 0 : 100) + c + k) << c;
  }
}

TEST_F(IlbmTest, SheetsAreDecodedIntoPlace) {
  std::vector<std::string> icon_rows, font_rows;
  for (int r = 0; r < 84; ++r) {
    std::string row;
    for (int i = 0; i < 80; ++i) row.push_back(static_cast<char>(i < 40 ? r : (r * 7 + i * 3)));
    icon_rows.push_back(row);
  }
  for (int r = 0; r < 10; ++r) {
    // 128 equal bytes are one repeat run of -127; a single byte is a literal run of 0.
    font_rows.push_back(std::string(128, static_cast<char>(0xA0 + r)) + "x" + std::string(63, static_cast<char>(r)));
  }
  ASSERT_EQ(PackByteRun1(font_rows[0]).substr(0, 4), std::string("\x81\xA0\x00x", 4));
  Open({{"BL-ICON.LBM", testing_support::SheetIlbm(640, icon_rows)},
        {"BL-FONT.LBM", testing_support::SheetIlbm(1536, font_rows)}});
  ASSERT_TRUE(LoadIcons().ok());
  ASSERT_TRUE(LoadFont().ok());
  std::string icons, font;
  for (const auto& row : icon_rows) icons += row;
  for (const auto& row : font_rows) font += row;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(IconSheet), sizeof IconSheet), icons);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(FontSheet), sizeof FontSheet), font);
}

TEST_F(IlbmTest, SheetFailures) {
  std::vector<std::string> icon_rows(84, std::string(80, '\x0F'));
  std::vector<std::string> font_rows(10, std::string(192, '\xF0'));
  const std::string icons = testing_support::SheetIlbm(640, icon_rows);
  const std::string font = testing_support::SheetIlbm(1536, font_rows);
  auto without_last_row = [](uint16_t width, std::vector<std::string> rows) {
    rows.pop_back();
    return testing_support::SheetIlbm(width, rows);
  };
  auto plain = [](uint16_t width, int rows, int row_bytes) {
    return IlbmForm(Bmhd(width, static_cast<uint16_t>(rows), 1, 0, 0) + Cmap(2) +
                    Body(std::string(static_cast<size_t>(rows * row_bytes), '\0')));
  };
  struct Case {
    const char* what;
    std::vector<ImageEntry> entries;
    bool font;
    ErrorCode code;
  } cases[] = {
      {"icons missing", {{"BL-FONT.LBM", font}}, false, kIconsNotFound},
      {"icons 320 wide", {{"BL-ICON.LBM", testing_support::SheetIlbm(320, icon_rows)}}, false, kIconsUnreadable},
      {"icons of 2 planes", {{"BL-ICON.LBM", IlbmForm(Bmhd(640, 84, 2, 0, 1) + Cmap(4) + Body(""))}}, false,
       kIconsUnreadable},
      {"icons uncompressed", {{"BL-ICON.LBM", plain(640, 84, 80)}}, false, kIconsUnreadable},
      {"icons end early", {{"BL-ICON.LBM", without_last_row(640, icon_rows)}}, false, kIconsUnreadable},
      {"icons not a FORM", {{"BL-ICON.LBM", "GIF89a"}}, false, kIconsUnreadable},
      {"font missing", {{"BL-ICON.LBM", icons}}, true, kFontNotFound},
      {"font of icon width", {{"BL-FONT.LBM", icons}}, true, kFontUnreadable},
      {"font uncompressed", {{"BL-FONT.LBM", plain(1536, 10, 192)}}, true, kFontUnreadable},
      {"font ends early", {{"BL-FONT.LBM", without_last_row(1536, font_rows)}}, true, kFontUnreadable},
      {"font with -128", {{"BL-FONT.LBM", IlbmForm(Bmhd(1536, 10, 1, 0, 1) + Cmap(2) + Body("\x80"))}}, true,
       kFontUnreadable},
  };
  for (const Case& c : cases) {
    Open(c.entries);
    const Status s = c.font ? LoadFont() : LoadIcons();
    EXPECT_EQ(s.failed ? s.code : 0, c.code) << c.what;
  }
}

// Slots are cleared plane by plane as the row is decoded: a row that fails in its second plane must still
// leave that plane's slot and every slot after it clear, as if all had been cleared before the row.
TEST_F(IlbmTest, AFailedRowLeavesTheSlotsAfterItClear) {
  // 16 pixels, 3 planes: row 0 whole, row 1 with a control byte of -128 in plane 1.
  std::string body;
  for (int plane = 0; plane < 3; ++plane) body += PackByteRun1(std::string(2, static_cast<char>(0x11 * (plane + 1))));
  body += PackByteRun1(std::string(2, '\x44')) + std::string("\x80", 1);
  EXPECT_EQ(LoadOne(IlbmForm(Bmhd(16, 2, 3, 0, 1) + Cmap(8) + Body(body)), Purpose::Picture, kCga),
            kPackedRowUnreadable);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(RowBuffer), 2), std::string(2, '\x44'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(RowBuffer) + 2, 4 * kSlotBytes + kSlotBytes - 2),
            std::string(4 * kSlotBytes + kSlotBytes - 2, '\0'));
}

// The packed runs that lie whole in the stream's buffer are taken from there, the others read through the
// stream: wherever the buffer's boundaries fall among the runs, the pixels, the counters after the BODY and
// the failures must be those of reading byte by byte.
TEST_F(IlbmTest, PackedRowsAcrossTheReadBufferBoundaries) {
  // Noise (literal runs up to the row's 80 bytes) beside stretches of one colour (repeat runs).
  PictureSpec picture{640, 8, 4, {}, {}};
  for (int c = 0; c < 16; ++c) picture.cmap += std::string(3, static_cast<char>(c * 16));
  uint32_t noise = 12345;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const bool plain = (x >= 256 && x < 400) || (x >= 480 && (x / 24) % 2 == 0);
      picture.indices.push_back(static_cast<uint8_t>(plain ? (y + x / 24) % 16 : (noise >> 16) % 16));
    }
  }
  const std::string ilbm = PictureIlbm(picture);
  // One plane of 640 pixels: a literal row of 80 bytes, then a row that holds a control byte of -128.
  std::string broken_body(1, '\x4F');
  broken_body += std::string(80, '\x5A');
  broken_body += std::string("\x03" "abcd" "\xFE" "e" "\x80", 7);
  const std::string broken = IlbmForm(Bmhd(640, 2, 1, 0, 1) + Cmap(2) + Body(broken_body));
  const std::string mono = IlbmForm(ilbm.substr(12) + IlbmChunk("ANNO", "odd") + IlbmChunk("AUTH", "us"));
  std::string mono_image;
  for (size_t shift = 0; shift <= 180; shift += 2) {
    SCOPED_TRACE(testing::Message() << "chunk of " << shift << " bytes in front");
    ASSERT_EQ(LoadOne(WithChunkInFront(ilbm, shift), Purpose::Picture, kVga), 0);
    ASSERT_EQ(run_->ColourIndices(picture.width, picture.height), picture.indices);
    // On CGA the chunk loop goes on after the BODY, so it needs the FORM counter and parity of every byte.
    ASSERT_EQ(LoadOne(WithChunkInFront(mono, shift), Purpose::Picture, kCga), 0);
    EXPECT_EQ(FormBytesLeft, 0u);
    if (mono_image.empty()) mono_image = run_->Image(16000);
    EXPECT_EQ(run_->Image(16000), mono_image);
    EXPECT_EQ(LoadOne(WithChunkInFront(broken, shift), Purpose::Picture, kCga), kPackedRowUnreadable);
    // The file ends 20 bytes into a literal run of 80 (the trailer's 6 bytes follow the entry).
    const std::string cut = WithChunkInFront(broken, shift);
    EXPECT_EQ(LoadOne(cut.substr(0, cut.size() - broken_body.size() + 21), Purpose::Picture, kCga),
              kPackedRowUnreadable);
  }
}

// Every plane count, each column of each slot a different byte: the colour of pixel i of a column is bit
// 7 - i of each plane's byte, plane k giving bit k, and slots past the planes count for nothing.
TEST(PixelColoursTest, EachPixelTakesItsBitFromEveryPlane) {
  ResetIlbmLoaderState();
  for (uint8_t planes = 1; planes <= kMaxPlanes; ++planes) {
    for (uint16_t column = 0; column < kSlotBytes; ++column) {
      for (uint8_t k = 0; k <= kMaxPlanes; ++k) {
        RowBuffer[k * kSlotBytes + column] = static_cast<uint8_t>(column * 37 + k * 101 + planes);
      }
    }
    for (uint16_t column = 0; column < kSlotBytes; ++column) {
      uint8_t colours[8];
      PixelColours(column, planes, colours);
      for (int i = 0; i < 8; ++i) {
        int expected = 0;
        for (int k = 0; k < planes; ++k) expected |= ((RowBuffer[k * kSlotBytes + column] >> (7 - i)) & 1) << k;
        ASSERT_EQ(colours[i], expected) << "planes " << int{planes} << ", column " << column << ", pixel " << i;
      }
    }
  }
  ResetIlbmLoaderState();
}

}  // namespace

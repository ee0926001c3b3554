#include "picture/ilbm_loader.h"

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "display/adapter.h"
#include "picture/colour_loaders.h"
#include "picture/mono_converter.h"

BitmapHeaderFields BitmapHeader;
PaletteData Palette;
uint8_t ChunkStage;
Purpose LoadPurpose;
uint8_t IconSheet[kIconSheetRows * kIconSheetRowBytes];
uint8_t FontSheet[kFontSheetRows * kFontSheetRowBytes];
uint8_t RowBuffer[kRowBufferSize];

namespace {

constexpr uint16_t kBitmapHeaderBytes = 20;
constexpr uint16_t kPaletteBytes = kPaletteColours * 3;
constexpr uint16_t kIconSheetWidth = 640;
constexpr uint16_t kFontSheetWidth = 1536;

// Reads a chunk's 32-bit length.
Status ReadChunkLength(uint32_t& length) {
  BL8_TRY(ReadChunkId());
  ChunkIdToLength();
  length = ChunkLength();
  return Status::Ok();
}

Status SkipBytes(uint32_t count) {
  uint8_t byte = 0;
  for (; count > 0; --count) BL8_TRY(ReadByte(byte));
  return Status::Ok();
}

// Four bytes in memory order as one 32-bit word, which compilers turn into one store (and one load).
void StoreFour(uint8_t* destination, uint32_t word) {
  for (uint8_t i = 0; i < 4; ++i) destination[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t LoadFour(const uint8_t* source) {
  uint32_t word = 0;
  for (uint8_t i = 0; i < 4; ++i) word |= static_cast<uint32_t>(source[i]) << (8 * i);
  return word;
}

void FillFour(uint8_t* destination, uint8_t value) { StoreFour(destination, value * 0x01010101u); }

void DescrambleFour(uint8_t* destination, const uint8_t* stored) {
  // Descramble(0) is the scrambling constant itself, here in each of the four bytes.
  StoreFour(destination, LoadFour(stored) ^ (Descramble(0) * 0x01010101u));
}

// Runs are stored four bytes at a time, the last four ending exactly at the run's end (overlapping the
// ones before), and the shortest runs byte by byte: a few fixed-size stores instead of a loop per byte,
// which compilers would hand to a string instruction that costs more than the short runs themselves.
void FillRun(uint8_t* destination, uint8_t value, uint16_t count) {
  if (count < 4) {
    destination[0] = value;
    destination[count / 2] = value;
    destination[count - 1] = value;
    return;
  }
  for (uint16_t i = 0; i + 4 <= count; i = static_cast<uint16_t>(i + 4)) FillFour(destination + i, value);
  FillFour(destination + count - 4, value);
}

void DescrambleRun(uint8_t* destination, const uint8_t* stored, uint16_t count) {
  // Long literal runs as a plain loop, which compilers vectorise.
  if (count >= 16) {
    for (uint16_t i = 0; i < count; ++i) destination[i] = Descramble(stored[i]);
    return;
  }
  if (count < 4) {
    destination[0] = Descramble(stored[0]);
    destination[count / 2] = Descramble(stored[count / 2]);
    destination[count - 1] = Descramble(stored[count - 1]);
    return;
  }
  for (uint16_t i = 0; i + 4 <= count; i = static_cast<uint16_t>(i + 4)) DescrambleFour(destination + i, stored + i);
  DescrambleFour(destination + count - 4, stored + count - 4);
}

// One ByteRun1 run read through the stream, for a run that reaches past the stream's buffer. Returns the
// bytes it stored, or 0 when the row is refused.
uint16_t ReadRunThroughStream(uint8_t* destination, uint16_t missing) {
  uint8_t control = 0;
  if (ReadByte(control).failed) return 0;
  const int8_t n = static_cast<int8_t>(control);
  if (n >= 0) {
    const auto run = static_cast<uint16_t>(n + 1);
    return run > missing || ReadBlock(destination, run).failed ? 0 : run;
  }
  const auto run = static_cast<uint16_t>(1 - n);
  uint8_t value = 0;
  if (n == -128 || run > missing || ReadByte(value).failed) return 0;
  for (uint16_t i = 0; i < run; ++i) destination[i] = value;
  return run;
}

// One ByteRun1 row of exactly row_bytes bytes. A run that would pass the row's end is refused rather
// than cut, so nothing is written beyond the row; every failure is 17. The runs that lie whole in the
// stream's buffer are taken from there and counted as read in one step; what reaches past the buffer
// goes through the stream a run at a time. Either way the bytes taken, the counters and the point of a
// failure are those of reading byte by byte.
Status DecodeByteRun1Row(uint8_t* destination, uint16_t row_bytes) {
  const Status refused = Status::Fail(kPackedRowUnreadable);
  uint16_t missing = row_bytes;
  while (missing > 0) {
    const uint8_t* source = BufferedStart();
    const uint16_t buffered = BufferedBytes();
    uint16_t taken = 0;
    while (missing > 0 && buffered - taken >= 2) {
      const int8_t n = static_cast<int8_t>(Descramble(source[taken]));
      const uint16_t run = static_cast<uint16_t>(n >= 0 ? n + 1 : 1 - n);
      if (n == -128 || run > missing) {
        TakeBuffered(static_cast<uint16_t>(taken + 1));
        return refused;
      }
      if (n >= 0) {
        if (run >= buffered - taken) break;
        DescrambleRun(destination, source + taken + 1, run);
        taken = static_cast<uint16_t>(taken + 1 + run);
      } else {
        FillRun(destination, Descramble(source[taken + 1]), run);
        taken = static_cast<uint16_t>(taken + 2);
      }
      destination += run;
      missing = static_cast<uint16_t>(missing - run);
    }
    TakeBuffered(taken);
    if (missing == 0) break;
    const uint16_t run = ReadRunThroughStream(destination, missing);
    if (run == 0) return refused;
    destination += run;
    missing = static_cast<uint16_t>(missing - run);
  }
  return Status::Ok();
}

void ClearSlot(uint8_t slot) {
  uint8_t* bytes = RowBuffer + slot * kSlotBytes;
  for (uint16_t i = 0; i < kSlotBytes; ++i) bytes[i] = 0;
}

// One plane row of the picture as its BMHD compression says.
Status DecodePlaneRow(uint8_t* destination, uint16_t row_bytes) {
  if (BitmapHeader.compression == 1) return DecodeByteRun1Row(destination, row_bytes);
  if (row_bytes > 0 && ReadBlock(destination, row_bytes).failed) return Status::Fail(kPlainRowUnreadable);
  return Status::Ok();
}

Status ReadBitmapHeader() {
  if (ChunkStage != 0) return Status::Fail(kChunkOutOfOrder);
  ChunkStage = 1;
  uint32_t length = 0;
  if (ReadChunkLength(length).failed) return Status::Fail(kChunkUnreadable);
  if (length >> 16) return Status::Fail(kChunkTooLong);
  // Its fields would be taken from the chunk that follows it.
  if (length < kBitmapHeaderBytes) return Status::Fail(kChunkTooLong);
  const Status unreadable = Status::Fail(kChunkUnreadable);
  if (ReadWordBE(BitmapHeader.width).failed || ReadWordBE(BitmapHeader.height).failed) return unreadable;
  if (SkipBytes(4).failed || ReadByte(BitmapHeader.planes).failed || ReadByte(BitmapHeader.masking).failed ||
      ReadByte(BitmapHeader.compression).failed) {
    return unreadable;
  }
  if (BitmapHeader.compression > 1) return Status::Fail(kHeaderRefused);
  // The Palette holds 32 colours and the RowBuffer five planes of at most 640 pixels; the sheets are
  // checked against their own sizes when their BODY comes.
  if (BitmapHeader.planes == 0 || BitmapHeader.planes > kMaxPlanes) return Status::Fail(kHeaderRefused);
  if (LoadPurpose == Purpose::Picture && PlaneRowBytes() > kSlotBytes) return Status::Fail(kHeaderRefused);
  if (SkipBytes(9).failed || SkipBytes(length - kBitmapHeaderBytes).failed) return unreadable;
  return Status::Ok();
}

Status ReadColourMap() {
  if (ChunkStage != 1) return Status::Fail(kChunkOutOfOrder);
  ChunkStage = 2;
  uint32_t length = 0;
  if (ReadChunkLength(length).failed) return Status::Fail(kChunkUnreadable);
  if (length >> 16) return Status::Fail(kChunkTooLong);
  // More than 32 colours have no room in the Palette.
  if (length > kPaletteBytes) return Status::Fail(kChunkTooLong);
  if (length > 0 && ReadBlock(Palette.rgb, static_cast<uint16_t>(length)).failed) {
    return Status::Fail(kChunkUnreadable);
  }
  Palette.colour_count = static_cast<uint16_t>(1u << BitmapHeader.planes);
  return Status::Ok();
}

Status LoadSheetBody(uint16_t width, uint8_t* sheet, uint16_t rows, uint16_t row_bytes, ErrorCode code) {
  const Status refused = Status::Fail(code);
  if (BitmapHeader.compression != 1 || BitmapHeader.width != width || BitmapHeader.planes != 1) return refused;
  if (ReadChunkId().failed) return refused;
  for (uint16_t row = 0; row < rows; ++row) {
    if (DecodeByteRun1Row(sheet + row * row_bytes, row_bytes).failed) return refused;
  }
  return Status::Ok();
}

// Ends the load with its own result, or returns success when the chunk loop goes on after it.
Status LoadPictureBody(bool& load_ends) {
  load_ends = false;
  if (TakesMonochromePath()) return ConvertPictureBody();
  load_ends = true;
  if (ReadChunkId().failed) return Status::Fail(kChunkOutOfOrder);
  return BitmapHeader.planes == kMaxPlanes ? LoadChunkyBody() : LoadPlanarBody();
}

Status LoadBody(bool& load_ends) {
  if (ChunkStage != 2) return Status::Fail(kChunkOutOfOrder);
  ChunkStage = 3;
  switch (LoadPurpose) {
    case Purpose::IconSheet:
      load_ends = true;
      return LoadSheetBody(kIconSheetWidth, IconSheet, kIconSheetRows, kIconSheetRowBytes, kIconsUnreadable);
    case Purpose::FontSheet:
      load_ends = true;
      return LoadSheetBody(kFontSheetWidth, FontSheet, kFontSheetRows, kFontSheetRowBytes, kFontUnreadable);
    case Purpose::Picture:
      break;
  }
  return LoadPictureBody(load_ends);
}

Status SkipChunk() {
  uint32_t length = 0;
  if (ReadChunkLength(length).failed || SkipBytes(length).failed) return Status::Fail(kChunkUnreadable);
  return Status::Ok();
}

}  // namespace

// Hercules and CGA show every picture in black and white; a kind not yet known is taken as VGA.
bool TakesMonochromePath() {
  if (AdapterKind == kAdapterHercules || AdapterKind == kAdapterCga) return true;
  if (BitmapHeader.planes == 1) return true;
  return AdapterKind == kAdapterEga && BitmapHeader.planes == kMaxPlanes;
}

uint16_t PlaneRowBytes() {
  return static_cast<uint16_t>((static_cast<uint32_t>(BitmapHeader.width) + 15) / 16 * 2);
}

Status LoadIlbm() {
  // Every load starts its chunk order afresh; the archive lookup before it need not know the loader.
  ChunkStage = 0;
  BL8_TRY(ReadChunkId());
  if (!ChunkIdIs("FORM")) return Status::Fail(kNotAForm);
  uint32_t form_length = 0;
  BL8_TRY(ReadChunkLength(form_length));
  FormBytesLeft = form_length;
  BL8_TRY(ReadChunkId());
  if (!ChunkIdIs("ILBM")) return Status::Fail(kNotAnIlbm);
  ByteParity = 0;

  for (;;) {
    if (FormBytesLeft == 0) break;
    if (ByteParity) {
      uint8_t pad = 0;
      (void)ReadByte(pad);
    }
    if (FormBytesLeft == 0) break;
    if (ReadChunkId().failed) return Status::Fail(kChunkUnreadable);
    if (ChunkIdIs("BMHD")) {
      BL8_TRY(ReadBitmapHeader());
    } else if (ChunkIdIs("CMAP")) {
      BL8_TRY(ReadColourMap());
    } else if (ChunkIdIs("BODY")) {
      bool load_ends = false;
      const Status body = LoadBody(load_ends);
      if (load_ends || body.failed) return body;
    } else {
      BL8_TRY(SkipChunk());
    }
  }
  return ChunkStage == 3 ? Status::Ok() : Status::Fail(kFormIncomplete);
}

Status LoadIcons() {
  LoadPurpose = Purpose::IconSheet;
  uint16_t size = 0;
  if (FindEntry("BL-ICON.LBM", size).failed) return Status::Fail(kIconsNotFound);
  const Status loaded = LoadIlbm();
  CloseEntry();
  return loaded.failed ? Status::Fail(kIconsUnreadable) : loaded;
}

Status LoadFont() {
  LoadPurpose = Purpose::FontSheet;
  uint16_t size = 0;
  if (FindEntry("BL-FONT.LBM", size).failed) return Status::Fail(kFontNotFound);
  const Status loaded = LoadIlbm();
  CloseEntry();
  return loaded.failed ? Status::Fail(kFontUnreadable) : loaded;
}

Status DecodePictureRow() {
  const uint8_t planes = BitmapHeader.planes;
  const uint16_t row_bytes = PlaneRowBytes();
  const ErrorCode code = BitmapHeader.compression == 1 ? kPackedRowUnreadable : kPlainRowUnreadable;
  // Only reached with a header LoadIlbm accepted for a picture; kept safe for any other caller.
  if (planes > kMaxPlanes || row_bytes > kSlotBytes) return Status::Fail(code);
  // The same bytes as clearing every slot in use first: each slot is cleared right before its plane is
  // decoded, the slots no plane uses after them, and on a failure the slots after the failing one. One
  // clear of 400 bytes becomes a string instruction whose start-up costs more than these rows.
  const uint8_t slots = planes == 1 ? 1 : kMaxPlanes;
  for (uint8_t k = 0; k < planes; ++k) {
    ClearSlot(k);
    const Status decoded = DecodePlaneRow(RowBuffer + k * kSlotBytes, row_bytes);
    if (decoded.failed) {
      for (uint8_t rest = static_cast<uint8_t>(k + 1); rest < slots; ++rest) ClearSlot(rest);
      return decoded;
    }
  }
  // The slots no plane uses, one by one: as a loop they too would become a string instruction.
  if (slots == kMaxPlanes) {
    if (planes < 5) ClearSlot(4);
    if (planes < 4) ClearSlot(3);
    if (planes < 3) ClearSlot(2);
    if (planes < 2) ClearSlot(1);
    if (planes < 1) ClearSlot(0);
  }
  if (BitmapHeader.masking == 1) BL8_TRY(DecodePlaneRow(RowBuffer + kMaskSlot * kSlotBytes, row_bytes));
  return Status::Ok();
}

Status DecodeByteRun1Rows(uint8_t rows, uint16_t row_bytes) {
  if (rows > kMaxPlanes || row_bytes > kSlotBytes) return Status::Fail(kPackedRowUnreadable);
  for (uint8_t k = 0; k < rows; ++k) BL8_TRY(DecodeByteRun1Row(RowBuffer + k * kSlotBytes, row_bytes));
  return Status::Ok();
}

void ResetIlbmLoaderState() {
  BitmapHeader = BitmapHeaderFields{0, 0, 0, 0, 0};
  Palette = PaletteData{{0}, 0};
  ChunkStage = 0;
  LoadPurpose = Purpose::Picture;
  for (uint8_t& b : IconSheet) b = 0;
  for (uint8_t& b : FontSheet) b = 0;
  for (uint8_t& b : RowBuffer) b = 0;
}

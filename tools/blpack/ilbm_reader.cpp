/*
 * Parses an ILBM held in memory into an indexed image and its plane count, giving the first
 * problem as a sentence instead of throwing. Decode walks the FORM's chunks through a bounded
 * Bytes cursor, holds BMHD, CMAP and BODY to that order and skips any other chunk. At the BODY it
 * hands a cursor limited to that chunk to DecodeBody, which unpacks every plane row with UnpackRow
 * and ORs its bits into the pixel indices. Every read failure raises Fault, which ReadIlbm alone
 * catches and turns into the string alternative.
 */
#include "tools/blpack/ilbm_reader.h"

#include <algorithm>
#include <cstdint>

namespace blpack {
namespace {

constexpr uint8_t kMaxPlanes = 5;
// Far beyond any screen of the reader (its widest image is the 1536-pixel font sheet), and small enough that
// a hostile header cannot ask for gigabytes.
constexpr uint16_t kMaxSide = 2048;
constexpr uint8_t kMaskPlane = 1;
constexpr uint8_t kByteRun1 = 1;

// Thrown only inside this file and caught only by ReadIlbm; its message names no file.
class Fault {
 public:
  explicit Fault(std::string why) : why_(std::move(why)) {}
  const std::string& why() const { return why_; }

 private:
  std::string why_;
};

// A read cursor that never moves past end_, which may lie before the end of data_, so a FORM or
// chunk limit acts as the end of input; every short read throws Fault naming `what`.
class Bytes {
 public:
  Bytes(std::string_view data, size_t end) : data_(data), end_(end) {}

  size_t at() const { return at_; }
  bool AtEnd() const { return at_ >= end_; }
  uint8_t Byte(const char* what) {
    if (at_ >= end_) throw Fault(std::string("it ends inside ") + what);
    return static_cast<uint8_t>(data_[at_++]);
  }
  uint16_t Be16(const char* what) {
    // High and low bytes are read in separate statements so their order is fixed.
    const uint16_t high = Byte(what);
    return static_cast<uint16_t>(high << 8 | Byte(what));
  }
  uint32_t Be32(const char* what) {
    const uint32_t high = Be16(what);
    return high << 16 | Be16(what);
  }
  std::string_view Take(size_t count, const char* what) {
    // Compared as a remaining count, so a huge `count` cannot overflow at_; at_ never passes end_,
    // so the subtraction does not wrap.
    if (end_ - at_ < count) throw Fault(std::string("it ends inside ") + what);
    const std::string_view taken = data_.substr(at_, count);
    at_ += count;
    return taken;
  }

 private:
  std::string_view data_;
  size_t end_;
  size_t at_ = 0;
};

struct Header {
  uint16_t width = 0, height = 0;
  uint8_t planes = 0, masking = 0, compression = 0;
};

// ByteRun1: a control of 0..127 copies control+1 literal bytes, -1..-127 repeats the next byte
// 1-control times (control -3 gives 4 copies), and -128 is refused here. A run that would pass the
// row's end is a fault, so each row ends exactly at `length`.
std::string UnpackRow(Bytes& in, size_t length, uint8_t compression) {
  if (compression != kByteRun1) return std::string(in.Take(length, "a picture row"));
  std::string row;
  while (row.size() < length) {
    const auto control = static_cast<int8_t>(in.Byte("a ByteRun1 row"));
    if (control == -128) throw Fault("a ByteRun1 row holds the control byte -128");
    const size_t run = control >= 0 ? static_cast<size_t>(control) + 1 : static_cast<size_t>(1 - control);
    if (row.size() + run > length) throw Fault("a ByteRun1 run passes the end of its row");
    if (control >= 0) {
      row += in.Take(run, "a ByteRun1 row");
    } else {
      row.append(run, static_cast<char>(in.Byte("a ByteRun1 row")));
    }
  }
  return row;
}

IndexedImage DecodeBody(Bytes& in, const Header& header) {
  IndexedImage image;
  image.width = header.width;
  image.height = header.height;
  // Pixels start at 0 so that plane bits can be ORed in.
  image.pixels.assign(static_cast<size_t>(header.width) * header.height, 0);
  const size_t row_bytes = PlaneRowBytes(header.width);
  // Only masking 1 adds a row per line; that row is unpacked like the others so the stream stays
  // aligned, then thrown away.
  const int rows_per_line = header.planes + (header.masking == kMaskPlane ? 1 : 0);
  for (size_t y = 0; y < header.height; ++y) {
    uint8_t* line = image.pixels.data() + y * header.width;
    for (int plane = 0; plane < rows_per_line; ++plane) {
      const std::string row = UnpackRow(in, row_bytes, header.compression);
      if (plane >= header.planes) continue;  // the mask plane
      for (size_t x = 0; x < header.width; ++x) {
        // row_bytes covers the width rounded up to 16 pixels, so x/8 always lies inside the row.
        if ((static_cast<uint8_t>(row[x / 8]) >> (7 - x % 8)) & 1) line[x] |= static_cast<uint8_t>(1 << plane);
      }
    }
  }
  return image;
}

IlbmPicture Decode(std::string_view file) {
  Bytes head(file, file.size());
  if (file.substr(0, 4) != "FORM") throw Fault("it does not begin with FORM");
  head.Take(4, "the FORM header");
  const uint32_t form_length = head.Be32("the FORM header");
  // A FORM that claims more bytes than the entry holds is read as far as the entry goes.
  Bytes in(file, std::min<size_t>(file.size(), 8 + static_cast<size_t>(form_length)));
  in.Take(8, "the FORM header");
  // Reading the FORM length above already proved 8 bytes exist; a file shorter than 12 bytes gives
  // a shorter view here and fails this test.
  if (file.substr(8, 4) != "ILBM") throw Fault("its FORM is not an ILBM");
  in.Take(4, "the FORM type");

  Header header;
  IlbmPicture picture;
  // 0 before BMHD, 1 after it, 2 after CMAP.
  int stage = 0;  // chunks seen of BMHD, CMAP, BODY, which must come in this order
  while (!in.AtEnd()) {
    // Offsets are counted from the first chunk at byte 12; an odd offset means the previous chunk
    // had odd length, so its pad byte is skipped unchecked.
    if ((in.at() - 12) % 2 != 0) in.Byte("a pad byte");
    // A pad byte that is the last byte of the FORM ends the walk like a normal end.
    if (in.AtEnd()) break;
    const std::string_view id = in.Take(4, "a chunk id");
    const uint32_t length = in.Be32("a chunk length");
    const size_t chunk_start = in.at();
    if (id == "BMHD") {
      if (stage != 0) throw Fault("BMHD is not the first of BMHD, CMAP and BODY");
      // Width, height, the 4 bytes of origin and the three one-byte fields make 11 bytes; the
      // remaining length-11 bytes, aspect and page size among them, are skipped unread.
      if (length < 20) throw Fault("its BMHD is shorter than 20 bytes");
      header.width = in.Be16("BMHD");
      header.height = in.Be16("BMHD");
      in.Take(4, "BMHD");
      header.planes = in.Byte("BMHD");
      header.masking = in.Byte("BMHD");
      header.compression = in.Byte("BMHD");
      in.Take(length - 11, "BMHD");
      if (header.compression > kByteRun1)
        throw Fault("its compression " + std::to_string(header.compression) + " is neither 0 nor 1");
      if (header.planes < 1 || header.planes > kMaxPlanes)
        throw Fault("it has " + std::to_string(header.planes) + " planes; the reader shows 1 to 5");
      if (header.width == 0 || header.height == 0) throw Fault("it has no pixels");
      if (header.width > kMaxSide || header.height > kMaxSide) {
        throw Fault("it is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                    " pixels, more than the " + std::to_string(kMaxSide) + " a side that blpack reads");
      }
      stage = 1;
    } else if (id == "CMAP") {
      if (stage != 1) throw Fault("CMAP does not follow BMHD");
      // The palette is sized to 2^planes and zeroed, so a short CMAP leaves black entries and
      // extra or partial triples are ignored; a 5-byte CMAP fills only entry 0.
      picture.image.palette.assign(size_t{1} << header.planes, Rgb{});
      const std::string_view colours = in.Take(length, "CMAP");
      for (size_t c = 0; c < picture.image.palette.size() && 3 * c + 2 < colours.size(); ++c) {
        picture.image.palette[c] = {static_cast<uint8_t>(colours[3 * c]), static_cast<uint8_t>(colours[3 * c + 1]),
                                    static_cast<uint8_t>(colours[3 * c + 2])};
      }
      stage = 2;
    } else if (id == "BODY") {
      if (stage != 2) throw Fault("BODY does not follow BMHD and CMAP");
      // The BODY is bounded by its own length or the file's end, whichever is nearer, not by the
      // FORM limit; rows that run short end in a Fault.
      Bytes body(file, chunk_start + std::min<size_t>(length, file.size() - chunk_start));
      // Moves the new cursor to the chunk's first byte.
      body.Take(chunk_start, "BODY");
      // DecodeBody returns a fresh image, so the CMAP palette is kept aside and put back.
      std::vector<Rgb> palette = std::move(picture.image.palette);
      picture.image = DecodeBody(body, header);
      picture.image.palette = std::move(palette);
      picture.planes = header.planes;
      // Anything after the first BODY is never read.
      return picture;
    } else {
      // Unknown chunks are skipped by their length; a length past the FORM's end is a fault.
      in.Take(length, "a chunk");
    }
  }
  throw Fault(stage == 0 ? "it has no BMHD" : stage == 1 ? "it has no CMAP" : "it has no BODY");
}

}  // namespace

// Only Fault is caught; any other exception, such as a failed allocation, still propagates.
std::variant<IlbmPicture, std::string> ReadIlbm(std::string_view file) {
  try {
    return Decode(file);
  } catch (const Fault& fault) {
    return fault.why();
  }
}

}  // namespace blpack

// The colour picture paths on VGA checked pixel by pixel against a decoder nobody here wrote: netpbm's
// ilbmtoppm, on every colour picture of the sample issue and on pictures netpbm's ppmtoilbm made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "display/adapter.h"
#include "picture/colour_loaders.h"
#include "picture/ilbm_loader.h"
#include "core/view_state.h"
#include "tests/support/archive_image.h"
#include "tests/support/ilbm_chunks.h"
#include "tests/support/issue_pictures.h"
#include "tests/support/picture_run.h"
#include "tests/support/ppm_file.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::IlbmHeader;
using testing_support::RgbPicture;
using testing_support::Rgb8;
using testing_support::WriteBytes;

constexpr uint8_t kVga = 19;
// Pictures wider than this get 80-byte plane rows, the others 40.
constexpr uint16_t kNarrowWidth = 320;

#define REQUIRE_NETPBM(ilbmtoppm, ppmtoilbm)                                                  \
  const std::optional<std::string> ilbmtoppm = testing_support::FindProgram("ilbmtoppm");    \
  const std::optional<std::string> ppmtoilbm = testing_support::FindProgram("ppmtoilbm");    \
  if (!ilbmtoppm || !ppmtoilbm) GTEST_SKIP() << "netpbm is not installed (Debian: netpbm)"

// Files are named after the running test and the process: ctest runs tests side by side, and the whole
// suite runs once more in one process beside them.
fs::path TestFile(const std::string& stem) {
  const fs::path dir = fs::temp_directory_path() / "bl8-tests" / ("crosscheck-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir / (testing_support::CurrentTestName() + "." + stem);
}

// The colour indices our loader left in the picture's block: one per pixel, rows top to bottom, for the
// part of the picture the image holds.
struct IndexImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> indices;
};

IndexImage ReadLoadedImage(const testing_support::PictureRun& run, const IlbmHeader& header) {
  IndexImage image;
  const bool chunky = header.planes == kMaxPlanes;
  image.width = std::min<uint32_t>(header.width, chunky ? kChunkyWidth : ColourRowBytes * 8u);
  image.height = chunky ? std::min<uint32_t>(header.height, kChunkyLines) : header.height;
  image.indices = run.ColourIndices(image.width, image.height);
  return image;
}

std::string Describe(const Rgb8& c) {
  return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

// Empty when every pixel our image holds shows, through the file's CMAP, exactly the colour ilbmtoppm gives
// it; otherwise the first pixel that differs, row by row.
std::string FirstDifference(const IndexImage& ours, const std::vector<Rgb8>& cmap, const RgbPicture& theirs) {
  if (theirs.width < ours.width || theirs.height < ours.height) {
    return "ilbmtoppm's picture is " + std::to_string(theirs.width) + "x" + std::to_string(theirs.height) +
           ", ours holds " + std::to_string(ours.width) + "x" + std::to_string(ours.height);
  }
  for (uint32_t y = 0; y < ours.height; ++y) {
    for (uint32_t x = 0; x < ours.width; ++x) {
      const uint8_t index = ours.indices[size_t{y} * ours.width + x];
      const size_t at = (size_t{y} * theirs.width + x) * 3;
      const Rgb8 expected{theirs.rgb[at], theirs.rgb[at + 1], theirs.rgb[at + 2]};
      const std::string where = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): ours index " +
                                std::to_string(index);
      if (index >= cmap.size()) {
        return where + ", beyond the CMAP's " + std::to_string(cmap.size()) + " colours; ilbmtoppm " +
               Describe(expected);
      }
      if (cmap[index] != expected) return where + " = " + Describe(cmap[index]) + ", ilbmtoppm " + Describe(expected);
    }
  }
  return "";
}

// Runs our loader on VGA and ilbmtoppm on the same file and compares them. `issue` holds the file as
// the entry `name`.
void CrossCheck(const std::string& issue, const std::string& name, const std::string& file,
                const std::string& ilbmtoppm) {
  SCOPED_TRACE(name);
  const std::optional<IlbmHeader> header = testing_support::ReadIlbmHeader(file);
  ASSERT_TRUE(header) << "no BMHD and CMAP";

  const fs::path file_path = TestFile(name);
  WriteBytes(file_path, file);
  const testing_support::ProcessResult netpbm = testing_support::RunProcess({ilbmtoppm, file_path.string()});
  ASSERT_EQ(netpbm.exit_code, 0) << netpbm.err;
  std::string problem;
  const std::optional<RgbPicture> theirs = testing_support::DecodePpm(netpbm.out, problem);
  ASSERT_TRUE(theirs) << "ilbmtoppm: " << problem;
  EXPECT_EQ(theirs->width, header->width);
  EXPECT_EQ(theirs->height, header->height);

  testing_support::PictureRun run(testing_support::IssuePath{issue});
  ASSERT_EQ(run.Load(name, kVga), 0) << "LoadIlbm";
  if (header->planes < kMaxPlanes) {
    EXPECT_EQ(ColourRowBytes, header->width > kNarrowWidth ? 80 : 40);
  }
  EXPECT_EQ(FirstDifference(ReadLoadedImage(run, *header), header->cmap, *theirs), "");

  // What the DAC gets: the CMAP's colours at 6 bits.
  const size_t dac_colours = std::min<size_t>(header->cmap.size(), header->planes == kMaxPlanes ? 32 : 16);
  for (size_t c = 0; c < dac_colours; ++c) {
    const Rgb8 dac{Palette.rgb[3 * c], Palette.rgb[3 * c + 1], Palette.rgb[3 * c + 2]};
    const Rgb8& cmap = header->cmap[c];
    EXPECT_EQ(dac, (Rgb8{static_cast<uint8_t>(cmap.red >> 2), static_cast<uint8_t>(cmap.green >> 2),
                         static_cast<uint8_t>(cmap.blue >> 2)}))
        << "DAC colour " << c;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Pictures netpbm writes.

struct Noise {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// 2^planes distinct colours, every one used, in bands of long runs, noise and one-pixel stripes, so the
// packer writes repeat and literal runs of every length and each plane row changes right up to its end.
RgbPicture TestPicture(uint16_t width, uint16_t height, uint8_t planes) {
  const uint32_t colours = 1u << planes;
  Noise noise{width * 7919u + height * 31u + planes};
  RgbPicture picture{width, height, {}};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t index = 0;
      switch (y / 16 % 3) {
        case 0: index = (x / (1 + y % 7 * 23) + y) % colours; break;
        case 1: index = noise.Next() % colours; break;
        default: index = (x + y) % colours; break;
      }
      // Blue alone keeps the colours apart; none is a multiple of 4, so the 6-bit DAC values lose bits.
      picture.rgb.push_back(static_cast<uint8_t>(17 + 37 * index));
      picture.rgb.push_back(static_cast<uint8_t>(250 - 29 * index));
      picture.rgb.push_back(static_cast<uint8_t>(255 - 7 * index));
    }
  }
  return picture;
}

// A PBM mask with about a third of the pixels clear.
std::string MaskPbm(uint16_t width, uint16_t height) {
  std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t byte = 0; byte < (width + 7u) / 8; ++byte) {
      uint8_t bits = 0;
      for (uint32_t b = 0; b < 8; ++b) {
        const uint32_t x = byte * 8 + b;
        if (x < width && (x + y) % 3 == 0) bits = static_cast<uint8_t>(bits | 0x80 >> b);
      }
      pbm.push_back(static_cast<char>(bits));
    }
  }
  return pbm;
}

struct NetpbmCase {
  const char* what;
  uint16_t width;
  uint16_t height;
  uint8_t planes;
  std::vector<std::string> options;  // besides -fixplanes; "MASK" stands for a mask file of the picture's size
  uint8_t masking;                   // what the BMHD must say, so the case tests what it claims
  uint8_t compression;
};

TEST(PictureCrossCheck, PicturesNetpbmWrote) {
  REQUIRE_NETPBM(ilbmtoppm, ppmtoilbm);
  const NetpbmCase cases[] = {
      {"4 colours, 320x200", 320, 200, 2, {}, 0, 1},
      {"4 colours, 640x256", 640, 256, 2, {}, 0, 1},
      {"8 colours, 640x200", 640, 200, 3, {}, 0, 1},
      {"8 colours, 400x200", 400, 200, 3, {}, 0, 1},
      {"8 colours, 200x256", 200, 256, 3, {}, 0, 1},
      {"16 colours, 320x200", 320, 200, 4, {}, 0, 1},
      {"16 colours, 320x256", 320, 256, 4, {}, 0, 1},
      {"16 colours, 640x256", 640, 256, 4, {}, 0, 1},
      {"16 colours, 200x200", 200, 200, 4, {}, 0, 1},
      {"16 colours, 400x256", 400, 256, 4, {}, 0, 1},
      {"16 colours, 320x200 uncompressed", 320, 200, 4, {"-nocompress"}, 0, 0},
      {"4 colours, 640x256 uncompressed", 640, 256, 2, {"-nocompress"}, 0, 0},
      {"8 colours, 640x200 with a mask plane", 640, 200, 3, {"-mmethod", "maskplane", "-maskfile", "MASK"}, 1, 1},
      {"16 colours, 320x200 with an odd annotation before CMAP", 320, 200, 4, {"-annotation", "odd"}, 0, 1},
      {"32 colours, 320x200", 320, 200, 5, {}, 0, 1},
      {"32 colours, 320x256", 320, 256, 5, {}, 0, 1},
      {"32 colours, 200x200", 200, 200, 5, {}, 0, 1},
      {"32 colours, 320x200 uncompressed", 320, 200, 5, {"-nocompress"}, 0, 0},
      {"32 colours, 320x200 with a mask plane", 320, 200, 5, {"-mmethod", "maskplane", "-maskfile", "MASK"}, 1, 1},
      {"32 colours, 640x200: the left 320 pixels are kept", 640, 200, 5, {}, 0, 1},
  };
  int n = 0;
  for (const NetpbmCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stem = "netpbm-" + std::to_string(++n);
    const fs::path ppm = TestFile(stem + ".ppm");
    WriteBytes(ppm, testing_support::EncodePpm(TestPicture(c.width, c.height, c.planes)));
    std::vector<std::string> arguments{*ppmtoilbm, "-fixplanes", std::to_string(c.planes)};
    for (const std::string& option : c.options) {
      if (option != "MASK") {
        arguments.push_back(option);
        continue;
      }
      const fs::path mask = TestFile(stem + ".pbm");
      WriteBytes(mask, MaskPbm(c.width, c.height));
      arguments.push_back(mask.string());
    }
    arguments.push_back(ppm.string());
    const testing_support::ProcessResult made = testing_support::RunProcess(arguments);
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::optional<IlbmHeader> header = testing_support::ReadIlbmHeader(made.out);
    ASSERT_TRUE(header) << made.err;
    EXPECT_EQ(header->planes, c.planes);
    EXPECT_EQ(header->masking, c.masking);
    EXPECT_EQ(header->compression, c.compression);
    EXPECT_EQ(header->cmap.size(), size_t{1} << c.planes);
    ASSERT_LE(made.out.size(), 0xFFFFu) << "too large for an archive entry";

    const std::string name = "PIC" + std::to_string(n) + ".LBM";
    const std::string issue = TestFile(stem + ".exe").string();
    WriteBytes(issue, testing_support::BuildArchiveImage({{name, made.out}}));
    CrossCheck(issue, name, made.out, *ilbmtoppm);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The sample issue's pictures, whichever the build packed.

TEST(PictureCrossCheck, SampleIssueColourPictures) {
  REQUIRE_NETPBM(ilbmtoppm, ppmtoilbm);
  int compared = 0;
  std::ostringstream monochrome;
  for (const testing_support::IssuePicture& picture : testing_support::IssuePictures(BL8_SAMPLE_ISSUE)) {
    const std::optional<IlbmHeader> header = testing_support::ReadIlbmHeader(picture.bytes);
    if (!header) {
      ADD_FAILURE() << picture.name << ": no BMHD and CMAP";
      continue;
    }
    // One plane takes the dithered path, which has no colours to compare.
    if (header->planes < 2) {
      monochrome << " " << picture.name;
      continue;
    }
    ++compared;
    CrossCheck(BL8_SAMPLE_ISSUE, picture.name, picture.bytes, *ilbmtoppm);
  }
  if (compared == 0) GTEST_SKIP() << "the sample issue holds no colour pictures (monochrome:" << monochrome.str() << ")";
}

}  // namespace

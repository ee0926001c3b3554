#include <cstdio>

#include "tools/blpack/arguments.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/host_files.h"
#include "tools/blpack/ilbm_file.h"
#include "tools/blpack/png_file.h"

namespace blpack {
namespace {

// The reader cuts its icons and the decorative strip out of exactly this sheet.
constexpr uint16_t kSheetWidth = 640;
constexpr uint16_t kSheetHeight = 84;

}  // namespace

// Converts a PNG of the reader's icon sheet into a one-bit ILBM. It requires -o and one source
// PNG, and reads the PNG with only a generous size limit before demanding exactly 640x84. Each
// pixel must be opaque black (0) or opaque white (1); the first pixel that is neither stops the
// conversion with its coordinates and RGBA values. The ILBM is written through ReplacingOutput and
// committed only after the whole write.
void RunSheet(const std::vector<std::string>& arguments, std::ostream&) {
  const ParsedArguments parsed = ParseArguments(arguments, {"-o"}, 1);
  const std::string* output = parsed.Option("-o");
  if (output == nullptr) throw UsageError("the output -o FILE is missing");
  const std::filesystem::path source = parsed.positional[0];
  const std::string shown = Shown(source);

  // The 4096 limit only keeps huge pictures from being decoded; the exact size is checked next.
  const RgbaImage picture = ReadPng(source, 4096, 4096);
  if (picture.width != kSheetWidth || picture.height != kSheetHeight) {
    throw ToolError(shown + ": the icon sheet must be 640x84 pixels, this picture is " +
                    std::to_string(picture.width) + "x" + std::to_string(picture.height));
  }
  // Only black and white: anything else would have to be guessed at, and a one-bit sheet has no
  // room for it.
  std::vector<uint8_t> lit(static_cast<size_t>(kSheetWidth) * kSheetHeight);
  // Pixels run row by row, so p = 700 is x = 700 % 640 = 60, y = 700 / 640 = 1.
  for (size_t p = 0; p < lit.size(); ++p) {
    const uint8_t* px = picture.rgba.data() + p * 4;
    // Alpha must be 255 as well, so a half-transparent black pixel is refused.
    const bool black = px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 255;
    const bool white = px[0] == 255 && px[1] == 255 && px[2] == 255 && px[3] == 255;
    if (!black && !white) {
      char where[160];
      std::snprintf(where, sizeof where,
                    ": pixel (%zu, %zu) is neither black nor white (RGBA %u,%u,%u,%u); the sheet is one-bit",
                    p % kSheetWidth, p / kSheetWidth, px[0], px[1], px[2], px[3]);
      throw ToolError(shown + where);
    }
    lit[p] = white ? 1 : 0;
  }
  const std::string ilbm = EncodeIlbm(BlackAndWhite(kSheetWidth, kSheetHeight, std::move(lit)),
                                      SheetLayout(kSheetWidth, kSheetHeight));
  ReplacingOutput out(*output);
  out.Write(ilbm);
  out.Commit();
}

}  // namespace blpack

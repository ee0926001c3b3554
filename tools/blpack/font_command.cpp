/*
 * Runs `blpack font`: it reads one BDF font from a regular file of at most 64 MiB, draws its
 * glyphs into the reader's font sheet, and writes that sheet as an ILBM picture to the file named
 * by -o. That file is replaced only once the whole picture has been written.
 */
#include <filesystem>

#include "tools/blpack/arguments.h"
#include "tools/blpack/bdf_font.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/font_sheet.h"
#include "tools/blpack/host_files.h"
#include "tools/blpack/ilbm_file.h"

namespace blpack {
namespace {

// Far beyond any bitmap font with a full Unicode repertoire; a bigger file is not a font.
constexpr uintmax_t kMaxFontBytes = 64u << 20;

}  // namespace

void RunFont(const std::vector<std::string>& arguments, std::ostream&) {
  const ParsedArguments parsed = ParseArguments(arguments, {"-o"}, 1);
  const std::string* output = parsed.Option("-o");
  if (output == nullptr) throw UsageError("the output -o FILE is missing");
  const std::filesystem::path source = parsed.positional[0];
  // Only its checks are wanted here: a missing path, a folder or a device fails with its own
  // message before the size is asked for.
  OpenForReading(source);
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(source, ec);
  if (ec) throw ToolError(Shown(source) + ": cannot read it: " + ec.message());
  if (size > kMaxFontBytes)
    throw ToolError(Shown(source) + ": " + std::to_string(size) + " bytes is too large for a BDF font");

  // The size found above goes to ReadFileBytes, which fails if the file grew or shrank in between.
  const BdfFont font = ParseBdf(ReadFileBytes(source, size), Shown(source));
  const std::vector<uint8_t> sheet = BuildFontSheet(font, Shown(source));
  const std::string ilbm = EncodeIlbm(BlackAndWhite(kFontSheetWidth, kGlyphHeight, sheet),
                                      SheetLayout(kFontSheetWidth, kGlyphHeight));
  ReplacingOutput out(*output);
  out.Write(ilbm);
  out.Commit();
}

}  // namespace blpack

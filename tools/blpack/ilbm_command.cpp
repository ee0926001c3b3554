#include "tools/blpack/arguments.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/host_files.h"
#include "tools/blpack/ilbm_file.h"
#include "tools/blpack/palette_reduction.h"
#include "tools/blpack/png_file.h"

namespace blpack {
namespace {

// An archive entry's size is a 16-bit number.
constexpr size_t kMaxEntryBytes = 65535;

uint8_t PlanesOption(const std::string* value) {
  if (value == nullptr) throw UsageError("the number of planes --planes 1..5 is missing");
  if (value->size() != 1 || (*value)[0] < '1' || (*value)[0] > '5')
    throw UsageError("--planes must be 1 to 5, not " + *value);
  return static_cast<uint8_t>((*value)[0] - '0');
}

// The sizes the reader can show: one plane up to its 640x256 one-bit image; 2 to 4 planes in the 320- or
// 640-pixel colour modes of 200 lines, or 640 pixels wide up to the 256 lines of the one-bit image; 5 planes
// as the 320x200 screen of 32 colours, or 320x256 for the one-bit image (that screen shows its top 200
// lines).
void CheckSize(const RgbaImage& picture, uint8_t planes, const std::string& shown) {
  const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
  if (planes == 1 && (picture.width > 640 || picture.height > 256))
    throw ToolError(shown + ": a one-plane picture can be at most 640x256 pixels, this one is " + size);
  if (planes >= 2 && planes <= 4 && picture.width != 320 && picture.width != 640)
    throw ToolError(shown + ": a picture of 2 to 4 planes must be 320 or 640 pixels wide, this one is " +
                    size);
  if (planes >= 2 && planes <= 4 && picture.height > (picture.width == 640 ? 256u : 200u))
    throw ToolError(
        shown + ": a picture of 2 to 4 planes can be at most 640x256 or 320x200 pixels, this one is " + size);
  if (planes == 5 && (picture.width != 320 || (picture.height != 200 && picture.height != 256)))
    throw ToolError(shown + ": a picture of 5 planes must be 320x200 or 320x256 pixels, this one is " + size);
}

}  // namespace

void RunIlbm(const std::vector<std::string>& arguments, std::ostream&) {
  const ParsedArguments parsed = ParseArguments(arguments, {"-o", "--planes"}, 1);
  const std::string* output = parsed.Option("-o");
  if (output == nullptr) throw UsageError("the output -o FILE is missing");
  const uint8_t planes = PlanesOption(parsed.Option("--planes"));
  const std::filesystem::path source = parsed.positional[0];
  const std::string shown = Shown(source);

  const RgbaImage picture = ReadPng(source, 4096, 4096);
  CheckSize(picture, planes, shown);
  const IndexedImage image = ReducePalette(picture, 1u << planes, shown);
  const std::string ilbm = EncodeIlbm(image, PictureLayout(image.width, image.height, planes));
  if (ilbm.size() > kMaxEntryBytes) {
    throw ToolError(shown + ": the ILBM file would be " + std::to_string(ilbm.size()) +
                    " bytes, more than the 65535 an archive entry holds");
  }
  ReplacingOutput out(*output);
  out.Write(ilbm);
  out.Commit();
}

}  // namespace blpack

// blpack new DIR: a small issue folder that builds and runs as it is, for an editor to change: a menu with
// a title, two articles and a picture, and the default font and icon sheets, drawn here from the font
// that blpack carries, exactly as the sample issue's are.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "tools/blpack/arguments.h"
#include "tools/blpack/bdf_font.h"
#include "tools/blpack/commands.h"
#include "tools/blpack/default_font.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/font_sheet.h"
#include "tools/blpack/host_files.h"
#include "tools/blpack/ilbm_file.h"
#include "tools/icon_sheet/icons.h"

namespace blpack {
namespace {

namespace fs = std::filesystem;

// ASCII with LF line ends: the reader takes such a text as ISO 8859-2, so an editor may add accented
// letters in that encoding.
constexpr std::string_view kMenu =
    "MY MAGAZINE - ISSUE 1\n"
    "The first line is the title, at most 32 characters. From here up to the first line\n"
    "that holds an at sign, everything is a note for editors, which the reader skips;\n"
    "so no at sign may stand in it. In the menu below:\n"
    "  Text, a backslash and a name: a line that opens that entry (an article or a picture)\n"
    "  an at sign and a dash: a dashed rule; an at sign and a tilde: a new page\n"
    "  an at sign at the end of a line: the menu ends there\n"
    "docs/menu.md in the bl8 sources tells the whole syntax.\n"
    "@ the menu begins on the next line\n"
    "ARTICLES\n"
    "@-\n"
    "Welcome\\WELCOME.TXT\n"
    "How this issue is made\\MAKING.TXT\n"
    "\n"
    "PICTURES\n"
    "@-\n"
    "Sunrise over the hills\\SUNRISE.LBM\n";

constexpr std::string_view kWelcome =
    "Welcome to the first issue!\n"
    "\n"
    "This is an article: a plain text file. The\n"
    "reader shows it in two columns of 14 lines\n"
    "of at most 39 characters. Turn the pages\n"
    "with the arrow icons at the bottom; the\n"
    "menu icon takes you back to the contents.\n"
    "\n"
    "A tilde draws a rule:~\n"
    "and a form feed starts a new page.\n"
    "\f"
    "This is the second page.\n"
    "\n"
    "Write your articles in any editor, with\n"
    "LF or CR LF line ends. ISO 8859-2 texts\n"
    "(LF) and DOS code page texts (CR LF) are\n"
    "both understood.\n";

constexpr std::string_view kMaking =
    "How this issue is made\n"
    "~\n"
    "Everything in this folder goes into the\n"
    "issue file:\n"
    "\n"
    "BL-MENU.TXT  the contents\n"
    "BL-FONT.LBM  the letters\n"
    "BL-ICON.LBM  the icons at the bottom\n"
    "WELCOME.TXT  an article\n"
    "MAKING.TXT   this article\n"
    "SUNRISE.LBM  a picture\n"
    "\n"
    "Build it and read it with\n"
    "\n"
    "  blpack build DIR -o MY.EXE\n"
    "  bl8 MY.EXE\n"
    "\n"
    "Pictures are IFF ILBM files of 320x200\n"
    "or 640x200 (up to 256 lines) in 2 to 32\n"
    "colours; blpack ilbm makes them from PNG\n"
    "files. Names are at most 27 characters,\n"
    "stored in capitals.\n";

// A 16-colour picture drawn from a few shapes: sky in bands, a sun, two rows of hills.
std::string SunrisePicture() {
  constexpr uint16_t kWidth = 320, kHeight = 200;
  IndexedImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.palette = {
      {0, 0, 48},     {16, 16, 96},   {48, 32, 128},  {96, 48, 144},  {160, 72, 128}, {224, 112, 96},
      {248, 168, 80}, {255, 224, 128}, {255, 255, 208}, {24, 64, 32},  {40, 104, 40},  {72, 144, 56},
      {112, 176, 72}, {16, 40, 24},   {200, 200, 220}, {255, 255, 255},
  };
  image.pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t colour = static_cast<uint8_t>(std::min(6, y * 7 / 120));  // sky bands, dark to warm
      const int dx = x - 200, dy = y - 118;
      if (dx * dx + dy * dy < 30 * 30) colour = dx * dx + dy * dy < 22 * 22 ? 8 : 7;
      // Hills: far ones from a slow wave, near ones from a faster one, each lighter towards its top.
      const double far = 118 + 14 * std::sin(x / 37.0) + 6 * std::sin(x / 11.0 + 1);
      const double near = 150 + 18 * std::sin(x / 53.0 + 2) + 5 * std::sin(x / 17.0);
      if (y > far) colour = y < far + 6 ? 11 : 10;
      if (y > near) colour = y < near + 4 ? 12 : y > 185 ? 13 : 9;
      image.pixels[static_cast<size_t>(y) * kWidth + x] = colour;
    }
  }
  return EncodeIlbm(image, PictureLayout(kWidth, kHeight, 4));
}

}  // namespace

void RunNew(const std::vector<std::string>& arguments, std::ostream& out) {
  const ParsedArguments parsed = ParseArguments(arguments, {}, 1);
  const fs::path folder = parsed.positional[0];
  std::error_code ec;
  if (fs::exists(folder, ec) && !(fs::is_directory(folder, ec) && fs::is_empty(folder, ec))) {
    throw ToolError(Shown(folder) + ": is there already; blpack new makes a new folder or fills an empty one");
  }
  fs::create_directories(folder, ec);
  if (ec) throw ToolError(Shown(folder) + ": cannot make it: " + ec.message());

  const BdfFont font = ParseBdf(kDefaultFontBdf, "the default font");
  const std::vector<uint8_t> font_sheet = BuildFontSheet(font, "the default font");
  const icon_sheet::Canvas icons = icon_sheet::DrawIconSheet(font_sheet);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"BL-MENU.TXT", std::string(kMenu)},
      {"BL-FONT.LBM", EncodeIlbm(BlackAndWhite(kFontSheetWidth, kGlyphHeight, font_sheet),
                                 SheetLayout(kFontSheetWidth, kGlyphHeight))},
      {"BL-ICON.LBM", EncodeIlbm(BlackAndWhite(icon_sheet::kSheetWidth, icon_sheet::kSheetHeight, icons.pixels()),
                                 SheetLayout(icon_sheet::kSheetWidth, icon_sheet::kSheetHeight))},
      {"WELCOME.TXT", std::string(kWelcome)},
      {"MAKING.TXT", std::string(kMaking)},
      {"SUNRISE.LBM", SunrisePicture()},
  };
  for (const auto& file : files) WriteFileBytes(folder / file.name, file.bytes);
  out << "made " << Shown(folder) << ": a menu, two articles, a picture, the font and icon sheets\n"
      << "build it with: blpack build " << Shown(folder) << " -o MY.EXE\n"
      << "then read it:  bl8 MY.EXE\n";
}

}  // namespace blpack

// icon_sheet FONT.bdf -o ICONS.png: draws the reader's icon sheet as a black and white PNG, which
// `blpack sheet` turns into BL-ICON.LBM. The font letters the decorative strip.
#include <exception>
#include <filesystem>
#include <iostream>

#include "tools/blpack/bdf_font.h"
#include "tools/blpack/font_sheet.h"
#include "tools/blpack/host_files.h"
#include "tools/blpack/png_file.h"
#include "tools/icon_sheet/icons.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[2]) != "-o") {
    std::cerr << "usage: icon_sheet FONT.bdf -o ICONS.png\n";
    return 2;
  }
  try {
    const std::filesystem::path font_path = argv[1];
    const std::string shown = blpack::Shown(font_path);
    const std::string text = blpack::ReadFileBytes(font_path, std::filesystem::file_size(font_path));
    const std::vector<uint8_t> font = blpack::BuildFontSheet(blpack::ParseBdf(text, shown), shown);
    const icon_sheet::Canvas sheet = icon_sheet::DrawIconSheet(font);
    std::vector<uint8_t> grey(sheet.pixels().size());
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = sheet.pixels()[i] ? 255 : 0;
    blpack::WriteGreyPng(argv[3], icon_sheet::kSheetWidth, icon_sheet::kSheetHeight, grey);
  } catch (const std::exception& e) {
    std::cerr << "icon_sheet: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

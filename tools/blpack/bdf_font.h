// Reading bitmap fonts in BDF, the text form of X11 fonts (pcf2bdf turns a PCF font into one).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace blpack {

struct BdfBox {
  int width = 0;
  int height = 0;
  int x_offset = 0;  // from the origin to the box's left edge
  int y_offset = 0;  // from the baseline up to the box's bottom edge
};

struct BdfGlyph {
  std::string name;
  long encoding = -1;  // -1: not in the font's encoding
  BdfBox box;
  std::vector<std::vector<bool>> rows;  // box.height rows of box.width pixels, top row first
  int line = 0;                         // of its STARTCHAR, for messages
};

struct BdfFont {
  BdfBox bounding_box;
  std::map<std::string, std::string, std::less<>> properties;  // quotes removed from string values
  std::vector<BdfGlyph> glyphs;

  const std::string* Property(std::string_view name) const;
  // A numeric property, or `fallback` when it is absent.
  long NumericProperty(std::string_view name, long fallback) const;
};

// `shown` names the source in messages. Throws ToolError ("SHOWN: line N: reason").
BdfFont ParseBdf(std::string_view text, const std::string& shown);

}  // namespace blpack

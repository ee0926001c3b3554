// The pieces of the exported web pages: escaping, the document around a page's body, the stylesheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/blpack/export_text.h"

namespace blpack {

// Text for an element's content or a quoted attribute value.
std::string EscapeHtml(std::string_view utf8);
// The characters with tabs expanded as the reader expands them, escaped; controls without a character
// are left out.
std::string CellsHtml(const std::vector<TextChar>& visible);
// The same, as one line of plain UTF-8 with runs of white space made single spaces and none at the ends:
// for titles and alternative texts.
std::string OneLine(const std::vector<TextChar>& visible);

struct HtmlDocument {
  std::string lang;   // BCP 47, of the magazine's text
  std::string title;  // UTF-8, not yet escaped
  std::string body;   // ready HTML
  bool font_switch = false;  // the page offers the switch between the magazine's font and the system font
};

std::string RenderDocument(const HtmlDocument& document);

// Wraps words of the exporter's own (headings, navigation, notes), which are English, so that a reader
// reading aloud a page in another language says them right.
std::string Own(std::string_view lang, std::string_view english_html);

inline constexpr std::string_view kStylesheetName = "style.css";
inline constexpr std::string_view kFontName = "font.ttf";

// The stylesheet; with the font, the magazine's text is shown in it unless the switch asks otherwise.
std::string Stylesheet(bool with_font);

}  // namespace blpack

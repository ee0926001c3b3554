/*
 * Builds the HTML pieces of the exported pages: escaping, turning a line's characters into escaped
 * cells or one collapsed line, the document around a page body, and the stylesheet. CellsHtml and
 * OneLine take the TextChar runs made by the layout code, and CellsHtml first passes them through
 * ExpandTabs so that tabs become spaces at the reader's stops. RenderDocument inserts a body that
 * is already HTML and links the stylesheet by kStylesheetName. The font switch it writes works
 * only through the rules that Stylesheet(true) adds.
 */
#include "tools/blpack/export_html.h"

#include "tools/blpack/export_layout.h"

namespace blpack {

// Only the four characters that matter in content and in double-quoted attributes are replaced, so
// a value must not go into a single-quoted attribute. Other bytes pass unchanged, which keeps
// UTF-8 sequences whole.
std::string EscapeHtml(std::string_view utf8) {
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string CellsHtml(const std::vector<TextChar>& visible) {
  std::string text;
  for (const TextChar& c : ExpandTabs(visible)) {
    // A unicode of 0 marks a control with no character, which yields nothing. Tabs are already
    // spaces here.
    if (c.unicode != 0) text += Utf8(c.unicode);
  }
  // Escaping happens after joining, so a "<" glyph of the magazine ends up as "&lt;".
  return EscapeHtml(text);
}

std::string OneLine(const std::vector<TextChar>& visible) {
  std::string out;
  // space means a separator is owed. It is set only once out has text, and it is written only
  // before the next visible character, so white space at both ends is dropped. For example, " a \t
  // b " gives "a b".
  bool space = false;
  for (const TextChar& c : visible) {
    if (c.unicode == 0) continue;
    if (c.unicode == U' ' || c.unicode == U'\t' || c.unicode == 0xA0) {
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out += Utf8(c.unicode);
  }
  return out;
}

std::string Own(std::string_view lang, std::string_view english_html) {
  // "en" and any "en-..." tag already read as English, so no wrapper is added. Any other tag, an
  // empty one included, gets the span.
  if (lang == "en" || lang.starts_with("en-")) return std::string(english_html);
  return "<span lang=\"en\">" + std::string(english_html) + "</span>";
}

std::string RenderDocument(const HtmlDocument& document) {
  // lang and title are escaped because they go into an attribute and an element; body is inserted
  // as it is.
  std::string out = "<!DOCTYPE html>\n<html lang=\"" + EscapeHtml(document.lang) + "\">\n<head>\n";
  out += "<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + EscapeHtml(document.title) + "</title>\n";
  out += "<link rel=\"stylesheet\" href=\"" + std::string(kStylesheetName) + "\">\n";
  out += "</head>\n<body>\n";
  if (document.font_switch) {
    // Hidden unless the stylesheet, which alone gives the switch its effect, shows it.
    out += "<input type=\"checkbox\" id=\"system-font\" hidden> <label for=\"system-font\" hidden>" +
           Own(document.lang, "Show the text in the system font") + "</label>\n";
  }
  out += "<main>\n" + document.body + "</main>\n</body>\n</html>\n";
  return out;
}

std::string Stylesheet(bool with_font) {
  std::string css =
      "/* The magazine's pages: light text on black as on its screen, two columns of up to 39 cells. */\n"
      "body { margin: 1em auto; max-width: 1400px; padding: 0 1em; background: #000; color: #e8e8e8;\n"
      "       font-family: sans-serif; line-height: 1.3; }\n"
      "a { color: #8cf; }\n"
      "a:visited { color: #c9f; }\n"
      ".columns { display: flex; flex-wrap: wrap; gap: 0 2ch; font-family: monospace; font-size: 1rem;\n"
      "           line-height: 1.25; }\n"
      ".column { flex: 0 0 40ch; }\n"
      ".wide .column { flex: 0 0 80ch; }\n"
      "pre { margin: 0; font: inherit; }\n"
      "hr { border: 0; border-top: 2px dashed currentColor; width: 38ch; margin: 0.55em 0 0.55em 1ch; }\n"
      "section.page { border-top: 1px solid #555; padding: 0.3em 0 0.8em; }\n"
      "section.page:target { background: #1a1a2e; }\n"
      "h2 { font-size: 0.9rem; font-weight: normal; color: #aaa; }\n"
      ".note, .alternatives { color: #fc6; }\n"
      "nav { margin: 0.5em 0; }\n"
      "figure { margin: 1em 0; }\n"
      "img { image-rendering: pixelated; max-width: 100%; height: auto; }\n"
      "#system-font, #system-font + label { display: inline; font-size: 0.8rem; color: #aaa; }\n";
  // These rules come after the base rules so that they override the .columns font. The :checked
  // rule uses the general sibling selector, so it needs the checkbox to come before main, as
  // RenderDocument writes it. The 20px line height is the cell's 10 pixel rows drawn twice.
  if (with_font) {
    css +=
        "/* The magazine's own font: 8x10 pixels a cell, each pixel drawn 2x2. */\n"
        "@font-face { font-family: \"bl8 magazine\"; src: url(\"" + std::string(kFontName) +
        "\") format(\"truetype\"); }\n"
        ".columns { font-family: \"bl8 magazine\", monospace; font-size: 20px; line-height: 20px; }\n"
        "#system-font:checked ~ main .columns { font-family: monospace; font-size: 1rem; line-height: 1.25; }\n";
  }
  return css;
}

}  // namespace blpack

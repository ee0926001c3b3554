// The menu and the articles in pages and lines, as the reader lays them out: the menu's directives, the
// page breaks of 28 lines (14 for WIDE articles) and of form feeds, rules and hidden link names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/blpack/export_text.h"

namespace blpack {

struct PageLine {
  std::vector<TextChar> visible;  // tabs and all, as written
  bool rule = false;              // a dashed rule follows the visible text
  bool has_link = false;
  std::string link;  // the font codes after the link mark up to the line's end, as the reader looks them up
};

using LaidOutPage = std::vector<PageLine>;  // at most 28 lines; a page the reader would draw

struct LaidOutText {
  std::vector<LaidOutPage> pages;
  std::vector<std::string> problems;  // what the reader would not show, and why
};

inline constexpr size_t kLinesPerPage = 28;
inline constexpr size_t kLinesPerColumn = 14;
inline constexpr size_t kMaxMenuPages = 8;
inline constexpr size_t kMaxArticlePages = 256;

struct LaidOutMenu {
  bool readable = false;
  std::string fault;             // why the reader could not load it, when not readable
  std::vector<TextChar> title;   // the first line
  LaidOutText body;
};

LaidOutMenu LayOutMenu(const DecodedText& text);
LaidOutText LayOutArticle(const DecodedText& text);

// The cells of a line as the reader draws them: tabs moved to the next stop of every 8 cells.
std::vector<TextChar> ExpandTabs(const std::vector<TextChar>& visible);

}  // namespace blpack

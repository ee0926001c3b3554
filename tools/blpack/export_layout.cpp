#include "tools/blpack/export_layout.h"

#include <cstdint>

namespace blpack {
namespace {

// The display form's own codes.
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineEnd = 0x0A;
constexpr uint8_t kPageBreak = 0x0C;
constexpr uint8_t kTextEnd = 0x1A;
constexpr uint8_t kLinkMark = 0x60;
constexpr uint8_t kRuleMark = 0x7E;

constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kDirective = '@';
constexpr uint8_t kRuleDirective = '-';
constexpr uint8_t kPageDirective = '~';
constexpr uint8_t kLinkSeparator = '\\';
constexpr size_t kTabStop = 8;
constexpr size_t kWideLinesPerPage = 14;

constexpr TextChar Mark(uint8_t code) { return {code, 0}; }

// A text in display form with the first position of every page, built as the reader builds it.
struct DisplayForm {
  std::vector<TextChar> bytes;
  std::vector<size_t> page_starts{0};

  bool LastIs(uint8_t code) const { return !bytes.empty() && bytes.back().code == code; }
  void StartPage() { page_starts.push_back(bytes.size()); }
  void End() {
    if (LastIs(kLineEnd) || LastIs(kPageBreak)) bytes.pop_back();
    bytes.push_back(Mark(kTextEnd));
    // A page that would begin after the text end cannot be reached: the page holding it is the last.
    while (page_starts.back() >= bytes.size()) page_starts.pop_back();
  }
};

// Reads characters one by one; the code 0 stands for the end of the text.
struct Reader {
  const std::vector<TextChar>& chars;
  size_t at = 0;

  TextChar Next() { return at < chars.size() ? chars[at++] : TextChar{}; }
  // Drops characters up to and including the next line end; false when the text ends first.
  bool DropLine() {
    for (TextChar c = Next(); c.code != 0; c = Next()) {
      if (c.code == kLineEnd) return true;
    }
    return false;
  }
};

void LeftOutPast(std::vector<std::string>& problems, size_t pages, const char* what) {
  problems.push_back(std::string(what) + " goes on past page " + std::to_string(pages) +
                     ", the last the reader can show; the rest is left out");
}

// The menu body, from the line after the one with the first "@" up to the end or the "@" that ends it.
void ReadMenuBody(Reader& in, DisplayForm& out, std::vector<std::string>& problems) {
  size_t lines_left = kLinesPerPage;
  const auto start_page = [&] {
    out.StartPage();
    lines_left = kLinesPerPage;
  };
  TextChar c = in.Next();
  for (;;) {
    if (c.code == 0) return;
    bool page_full = false;
    if (c.code == kLineEnd) {
      if (--lines_left != 0) {
        out.bytes.push_back(Mark(kLineEnd));
      } else {
        page_full = true;
      }
    } else if (c.code == kDirective) {
      const TextChar d = in.Next();
      if (d.code == 0 || d.code == kLineEnd) return;
      if (d.code == kRuleDirective || d.code == kPageDirective) {
        if (d.code == kPageDirective && out.page_starts.size() == kMaxMenuPages) {
          if (in.DropLine() && in.at < in.chars.size()) LeftOutPast(problems, kMaxMenuPages, "the menu");
          return;
        }
        out.bytes.push_back(Mark(d.code == kRuleDirective ? kRuleMark : kPageBreak));
        if (!in.DropLine()) return;
        if (d.code == kPageDirective) {
          start_page();
        } else if (--lines_left == 0) {
          page_full = true;
        }
      }
    } else {
      out.bytes.push_back(c.code == kLinkSeparator ? Mark(kLinkMark) : c);
    }
    c = in.Next();
    if (page_full) {
      if (c.code == 0) return;
      if (out.page_starts.size() == kMaxMenuPages) {
        LeftOutPast(problems, kMaxMenuPages, "the menu");
        return;
      }
      out.bytes.push_back(Mark(kPageBreak));
      start_page();
    }
  }
}

// False when the page is already full: the reader draws nothing past its 28th line.
bool AddLine(LaidOutPage& page, PageLine& line) {
  const bool room = page.size() < kLinesPerPage;
  if (room) page.push_back(std::move(line));
  line = PageLine{};
  return room;
}

// One page as the page renderer walks it: lines end at line ends and rules, a link mark hides the rest of
// its line, and nothing past the 28th line is drawn (`overflow` then says so).
LaidOutPage LayOutPage(const std::vector<TextChar>& bytes, size_t from, bool& overflow) {
  LaidOutPage page;
  PageLine line;
  overflow = false;
  for (size_t at = from; at < bytes.size(); ++at) {
    uint8_t code = bytes[at].code;
    if (code == kLinkMark) {
      line.has_link = true;
      for (++at; at < bytes.size(); ++at) {
        code = bytes[at].code;
        if (code == kLineEnd || code == kPageBreak || code == kTextEnd) break;
        line.link.push_back(static_cast<char>(code));
      }
      if (at == bytes.size()) break;
    }
    if (code == kPageBreak || code == kTextEnd) break;
    if (code == kLineEnd) {
      overflow |= !AddLine(page, line);
    } else if (code == kRuleMark) {
      line.rule = true;
      overflow |= !AddLine(page, line);
    } else {
      line.visible.push_back(bytes[at]);
    }
  }
  if (!line.visible.empty() || line.has_link) overflow |= !AddLine(page, line);
  return page;
}

LaidOutText LayOutPages(const DisplayForm& form) {
  LaidOutText text;
  for (const size_t start : form.page_starts) {
    bool overflow = false;
    text.pages.push_back(LayOutPage(form.bytes, start, overflow));
    if (overflow) {
      text.problems.push_back("page " + std::to_string(text.pages.size()) + " has more than " +
                              std::to_string(kLinesPerPage) + " lines (rules do not count towards a page's lines); " +
                              "the reader shows the first " + std::to_string(kLinesPerPage));
    }
  }
  return text;
}

}  // namespace

LaidOutMenu LayOutMenu(const DecodedText& text) {
  LaidOutMenu menu;
  Reader in{text.chars};
  for (TextChar c = in.Next();; c = in.Next()) {
    if (c.code == 0) {
      menu.fault = "its first line, the title, has no line end";
      return menu;
    }
    if (c.code == kLineEnd) break;
    menu.title.push_back(c);
  }
  for (TextChar c = in.Next(); c.code != kDirective; c = in.Next()) {
    if (c.code == 0) {
      menu.fault = "no \"@\" line opens the contents";
      return menu;
    }
  }
  if (!in.DropLine()) {
    menu.fault = "the \"@\" line that opens the contents has no line end";
    return menu;
  }
  DisplayForm form;
  ReadMenuBody(in, form, menu.body.problems);
  form.End();
  std::vector<std::string> problems = std::move(menu.body.problems);
  menu.body = LayOutPages(form);
  menu.body.problems.insert(menu.body.problems.begin(), problems.begin(), problems.end());
  menu.readable = true;
  return menu;
}

LaidOutText LayOutArticle(const DecodedText& text) {
  const size_t lines_per_page = text.wide ? kWideLinesPerPage : kLinesPerPage;
  DisplayForm form;
  std::vector<std::string> problems;
  size_t lines_left = lines_per_page;
  Reader in{text.chars};
  TextChar c = in.Next();
  while (c.code != 0) {
    bool page_break = false;
    if (c.code == kFormFeed) {
      page_break = true;
    } else if (c.code == kLineEnd) {
      if (--lines_left != 0) {
        form.bytes.push_back(Mark(kLineEnd));
      } else {
        page_break = true;
      }
    } else {
      form.bytes.push_back(c);
    }
    c = in.Next();
    // A break is made only when more text follows it.
    if (page_break && c.code != 0) {
      if (form.page_starts.size() == kMaxArticlePages) {
        LeftOutPast(problems, kMaxArticlePages, "the text");
        break;
      }
      form.bytes.push_back(Mark(kPageBreak));
      form.StartPage();
      lines_left = lines_per_page;
    }
  }
  if (form.LastIs(kLineEnd)) form.bytes.pop_back();
  form.bytes.push_back(Mark(kTextEnd));
  LaidOutText laid_out = LayOutPages(form);
  laid_out.problems.insert(laid_out.problems.begin(), problems.begin(), problems.end());
  return laid_out;
}

std::vector<TextChar> ExpandTabs(const std::vector<TextChar>& visible) {
  std::vector<TextChar> cells;
  for (const TextChar& c : visible) {
    if (c.code == kTab) {
      do {
        cells.push_back({' ', U' '});
      } while (cells.size() % kTabStop != 0);
    } else {
      cells.push_back(c);
    }
  }
  return cells;
}

}  // namespace blpack

/*
 * Exports an issue, either a packed archive or a folder, as a static website. ReadEntries gathers
 * the entries and marks the front program and the ILBM pictures. SiteWriter then writes a
 * plain-text copy of each text and, unless only text is asked for, reads the menu, then writes the
 * font, the pictures, the article pages, the stylesheet and finally index.html. The order matters:
 * ReadMenu fills items_ and lang_ before any page is written, WritePicture fills picture_ok_
 * before the index links to pictures, and WriteFont sets font_written_ before the pages and the
 * stylesheet use it. Whatever cannot be shown collects in result_.left_out and is listed on the
 * index.
 */
#include "tools/blpack/export_site.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "archive/archive_format.h"
#include "tools/blpack/entry_names.h"
#include "tools/blpack/errors.h"
#include "tools/blpack/export_font.h"
#include "tools/blpack/export_html.h"
#include "tools/blpack/export_layout.h"
#include "tools/blpack/export_pictures.h"
#include "tools/blpack/export_text.h"
#include "tools/blpack/host_files.h"
#include "tools/blpack/ilbm_reader.h"
#include "tools/blpack/issue_file.h"
#include "tools/blpack/png_file.h"

namespace blpack {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMenuName = "BL-MENU.TXT";
constexpr std::string_view kFontSheetName = "BL-FONT.LBM";
constexpr std::string_view kDefaultLang = "hu";
// Compared after the line's head is lower-cased, so "LANG:" matches too.
constexpr std::string_view kLangLine = "lang:";

struct IssueEntry {
  std::string name;
  std::string bytes;
  bool front = false;  // the reader program in front of the archive, never an item of the magazine
  // Set in ReadEntries from the leading bytes only; such an entry may still fail to read as ILBM.
  bool picture = false;
};

struct IssueEntries {
  std::vector<IssueEntry> entries;
  std::vector<LeftOut> left_out;  // files of a folder that could never be entries
};

bool IsProgram(const std::string& name, const std::string& bytes) {
  // A front program needs both a name that HasFrontSuffix accepts and the DOS "MZ" header.
  return HasFrontSuffix(name) && bytes.starts_with("MZ");
}

// A folder as `blpack build` would take it, except that a DOS program in it (as `blpack extract` leaves
// the front program) is taken for the front, and files the build would refuse are left out, not fatal.
IssueEntries ReadFolder(const fs::path& folder) {
  IssueEntries read;
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  // Listing stops at the first error, which is reported after the loop. Anything that is not a
  // regular file is skipped, and so is any file whose type cannot be checked.
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    if (fs::is_regular_file(it->path(), type_ec)) files.emplace_back(StoredName(it->path().filename().string()), it->path());
  }
  if (ec) throw ToolError(Shown(folder) + ": cannot read it: " + ec.message());
  // Sorting by the stored name gives a fixed entry order whatever the directory's listing order.
  std::sort(files.begin(), files.end());
  std::set<std::string> names;
  for (const auto& [name, path] : files) {
    const std::string shown = Printable(path.filename().string());
    // The size is read before the name checks, so a file whose size cannot be read stops the
    // export even if it would have been left out.
    const uint64_t size = fs::file_size(path, ec);
    if (ec) throw ToolError(Shown(path) + ": cannot read it: " + ec.message());
    // Only the first failing check is recorded. Among files with the same stored name, the first
    // in sorted order is kept.
    if (const auto problem = StoredNameProblem(name)) {
      read.left_out.push_back({shown, *problem + "; the reader could never find it"});
    } else if (!names.insert(name).second) {
      read.left_out.push_back({shown, "another file of the folder has the same name " + Printable(name)});
    } else if (size > archive_format::kMaxEntrySize) {
      read.left_out.push_back({shown, "it has " + std::to_string(size) + " bytes, more than the " +
                                          std::to_string(archive_format::kMaxEntrySize) + " an entry may hold"});
    } else {
      std::string bytes = ReadFileBytes(path, size);
      const bool front = IsProgram(name, bytes);
      read.entries.push_back({name, std::move(bytes), front});
    }
  }
  return read;
}

IssueEntries ReadEntries(const fs::path& issue) {
  IssueEntries read;
  std::error_code ec;
  if (fs::is_directory(issue, ec)) {
    read = ReadFolder(issue);
  } else {
    IssueFile file(issue);
    for (const DirectoryRecord& record : file.index().records) {
      // In an archive the front comes from the record itself, not from the bytes.
      read.entries.push_back({record.name, file.ReadEntry(record), IsFrontRecord(record)});
    }
  }
  // Only non-front entries that start with the IFF "FORM" header become pictures.
  for (IssueEntry& entry : read.entries) entry.picture = !entry.front && entry.bytes.starts_with("FORM");
  return read;
}

// The entry the reader finds for a name taken out of a line: letters a to z upper-cased, the name ended
// by NUL, "/", LF, FF or 0x1A, the first record of that exact name.
std::optional<size_t> FindEntry(const std::vector<IssueEntry>& entries, std::string_view name) {
  std::string wanted;
  for (const char c : name) {
    if (archive_format::EndsName(static_cast<uint8_t>(c))) break;
    // Only ASCII a to z are upper-cased; other bytes compare unchanged.
    wanted.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  // A name too long to be stored matches nothing; it is not cut down to fit.
  if (wanted.size() > archive_format::kMaxNameLength) return std::nullopt;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The first non-front entry of that exact name wins, so a later duplicate in an archive is
    // never reached.
    if (!entries[i].front && entries[i].name == wanted) return i;
  }
  return std::nullopt;
}

// The names of a link: one, or for ":" the four alternatives for Hercules, CGA, EGA and VGA.
std::vector<std::string> LinkNames(std::string_view link) {
  // Without ":" the whole link is one name; FindEntry later stops it at the first name-ending
  // byte.
  if (!link.starts_with(':')) return {std::string(link)};
  // Each name-ending byte starts the next name, and once four names exist the next one stops the
  // list. For example, ":A/B/C/D/E" gives A, B, C, D, and ":A/B" gives two names, which ReadMenu
  // reports.
  std::vector<std::string> names{""};
  for (const char c : link.substr(1)) {
    if (archive_format::EndsName(static_cast<uint8_t>(c))) {
      if (names.size() == 4) break;
      names.emplace_back();
    } else {
      names.back().push_back(c);
    }
  }
  return names;
}

// Indexed in the order of the alternatives that LinkNames returns.
constexpr std::string_view kAdapterNames[4] = {"Hercules", "CGA", "EGA", "VGA"};

// The language tag of a preamble line "lang: TAG" of the menu.
std::optional<std::string> MenuLanguage(const DecodedText& menu) {
  // Lines are gathered from font codes cast to char. The scan ends at the first "@" anywhere, so
  // only lines before the contents count. A last line without a line end is never examined.
  std::string line;
  bool first = true;
  for (const TextChar& c : menu.chars) {
    if (c.code == '@') return std::nullopt;
    if (c.code != '\n') {
      line.push_back(static_cast<char>(c.code));
      continue;
    }
    // The first line is the title and is skipped. A line must be longer than "lang:" to carry a
    // tag.
    if (!first && line.size() > kLangLine.size()) {
      std::string head = line.substr(0, kLangLine.size());
      std::transform(head.begin(), head.end(), head.begin(), [](char ch) {
        return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
      });
      std::string tag = line.substr(kLangLine.size());
      // Trims spaces at both ends; a tag of spaces only becomes empty and fails IsLanguageTag. For
      // example, "Lang:  en-GB " gives "en-GB".
      tag.erase(0, tag.find_first_not_of(' '));
      tag.erase(tag.find_last_not_of(' ') + 1);
      // The first valid tag wins; lines with invalid tags do not stop the scan.
      if (head == kLangLine && IsLanguageTag(tag)) return tag;
    }
    first = false;
    line.clear();
  }
  return std::nullopt;
}

// File names of the output: the entry's name without ".TXT" or ".LBM", safe bytes only, unique without
// regard to case so that the site survives a copy to any file system.
class OutputNames {
 public:
  // Reserved so that no entry's page takes the name of the index, the stylesheet, the font or the
  // text folder.
  OutputNames() : taken_{"index", "style", "font", "text"} {}

  std::string For(const std::string& entry) {
    std::string base = entry;
    std::string upper = StoredName(base);
    // The suffix is tested on the StoredName form, but the four characters are cut from the name
    // as it was given.
    if (upper.ends_with(".TXT") || upper.ends_with(".LBM")) base.resize(base.size() - 4);
    for (char& c : base) {
      const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
      if (!safe) c = '_';
    }
    // For example, ".TXT" becomes "" and then "entry", and ".X" becomes "entry.X", so no output
    // name is empty or starts with a dot.
    if (base.empty() || base[0] == '.') base.insert(0, "entry");
    std::string name = base;
    // Names are compared in lower case. "A.TXT" then "a.txt" give "A" and "a-2", and "INDEX.TXT"
    // gives "INDEX-2" because of the reserved "index".
    for (int n = 2; !taken_.insert(Lower(name)).second; ++n) name = base + "-" + std::to_string(n);
    return name;
  }

 private:
  static std::string Lower(std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }
  std::set<std::string> taken_;
};

// What a menu line links to, per entry: the first line that names it gives the title and the way back.
struct ItemInfo {
  // The visible text of the first menu line that links to the entry.
  std::vector<TextChar> title;
  // Zero-based index of that line's menu page.
  size_t menu_page = 0;
  bool linked = false;
};

struct Choice {
  std::string label;  // empty for a plain link; the adapter for an alternative
  std::string name;
  // Empty when no entry has the name.
  std::optional<size_t> entry;
};

class SiteWriter {
 public:
  SiteWriter(const ExportRequest& request, IssueEntries read)
      : request_(request), entries_(std::move(read.entries)), items_(entries_.size()) {
    result_.left_out = std::move(read.left_out);
    for (const IssueEntry& entry : entries_) bases_.push_back(entry.front ? "" : names_.For(entry.name));
  }

  ExportResult Run() {
    MakeFolder(request_.out);
    MakeFolder(request_.out / "text");
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].front || entries_[i].picture) continue;
      const DecodedText text = DecodeText(entries_[i].bytes);
      // cut_at is the offset of the byte that ended the text; a non-zero byte there means 0x1A.
      if (text.cut_at) {
        Leave(Printable(entries_[i].name), "a " + std::string(entries_[i].bytes[*text.cut_at] ? "0x1A" : "NUL") +
                                               " byte at offset " + std::to_string(*text.cut_at) +
                                               " ends the text; the reader shows nothing after it");
      }
      Write("text/" + bases_[i] + ".txt", PlainText(text.chars));
    }
    // Text-only output stops before the menu, so no HTML, font or stylesheet is written.
    if (request_.text_only) return std::move(result_);

    ReadMenu();
    WriteFont();
    // Pictures are written before the index, whose links depend on picture_ok_.
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].picture) WritePicture(i);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
      // Without contents every text is an article, so that nothing is only plain text.
      const bool article = items_[i].linked || (!menu_fault_.empty() && !entries_[i].front);
      if (article && !entries_[i].picture) WriteArticle(i);
    }
    // Comes after WriteFont so that the font rules appear only when font.ttf exists.
    Write(std::string(kStylesheetName), Stylesheet(font_written_));
    WriteIndex();
    return std::move(result_);
  }

 private:
  void MakeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories can succeed without making a folder when the path exists as something
    // else, so the result is checked.
    if (ec || !fs::is_directory(folder, ec))
      throw ToolError(Shown(folder) + ": cannot make it a folder" + (ec ? ": " + ec.message() : ""));
  }

  void Write(const std::string& relative, std::string_view bytes) {
    WriteFileBytes(request_.out / relative, bytes);
    result_.written.push_back(relative);
  }

  void Leave(std::string what, std::string why) { result_.left_out.push_back({std::move(what), std::move(why)}); }

  // The menu: its pages and what each link line opens.
  void ReadMenu() {
    // The request's language comes first, then the menu's "lang:" line, then kDefaultLang.
    lang_ = request_.lang;
    const std::optional<size_t> menu = FindEntry(entries_, kMenuName);
    // A menu entry that reads as a picture counts as missing.
    if (!menu || entries_[*menu].picture) {
      menu_fault_ = "the issue has no " + std::string(kMenuName);
    } else {
      const DecodedText text = DecodeText(entries_[*menu].bytes);
      if (lang_.empty()) lang_ = MenuLanguage(text).value_or("");
      menu_ = LayOutMenu(text);
      if (!menu_.readable) menu_fault_ = menu_.fault;
      // Layout problems are recorded even when the menu is unreadable.
      for (const std::string& problem : menu_.body.problems) Leave(std::string(kMenuName), problem);
    }
    if (lang_.empty()) lang_ = kDefaultLang;
    if (!menu_fault_.empty()) {
      // Returns before any item is marked linked, so Run then makes every text an article.
      Leave("the contents", menu_fault_ + "; everything in the issue is listed instead");
      return;
    }
    for (size_t p = 0; p < menu_.body.pages.size(); ++p) {
      const LaidOutPage& page = menu_.body.pages[p];
      for (size_t l = 0; l < page.size(); ++l) {
        if (!page[l].has_link) continue;
        for (const Choice& choice : Choices(page[l])) {
          if (!choice.entry) {
            Leave(LineName(p, l, page[l]),
                  "it names " + Printable(choice.name) + (choice.label.empty() ? "" : " for " + choice.label) +
                      ", which is not in the issue");
            continue;
          }
          ItemInfo& item = items_[*choice.entry];
          // A later line naming the same entry still links to it but keeps the first line's title
          // and page.
          if (item.linked) continue;
          item = {page[l].visible, p, true};
        }
        const size_t names = LinkNames(page[l].link).size();
        // Only ":" lists can have other counts. A list of two or three names still gives its
        // choices, labelled from the start of kAdapterNames.
        if (names != 1 && names != 4) {
          Leave(LineName(p, l, page[l]),
                "its list of alternatives has " + std::to_string(names) + " names, not the four the reader expects");
        }
      }
    }
  }

  static std::string LineName(size_t page, size_t line, const PageLine& text) {
    return "menu page " + std::to_string(page + 1) + ", line " + std::to_string(line + 1) + " (" +
           OneLine(text.visible) + ")";
  }

  std::vector<Choice> Choices(const PageLine& line) const {
    const std::vector<std::string> names = LinkNames(line.link);
    std::vector<Choice> choices;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string label = names.size() == 1 ? "" : std::string(kAdapterNames[std::min<size_t>(i, 3)]);
      choices.push_back({label, names[i], FindEntry(entries_, names[i])});
    }
    return choices;
  }

  // Where a link to the entry goes, or nothing when it has no page.
  std::optional<std::string> Href(size_t entry) const {
    // Texts always get a page name. A picture gets one only once its PNG was written.
    if (entries_[entry].picture && !picture_ok_.contains(entry)) return std::nullopt;
    return bases_[entry] + ".html";
  }

  std::string LeftOutNote() const {
    return " <span class=\"note\">(" + Own(lang_, "<a href=\"#left-out\">left out</a>") + ")</span>";
  }

  std::string MenuLineHtml(const PageLine& line) const {
    std::string text = CellsHtml(line.visible);
    if (!line.has_link) return text;
    // A link line with no visible text shows the link's name instead.
    if (text.empty()) text = EscapeHtml(Printable(line.link));
    const std::vector<Choice> choices = Choices(line);
    // The best colour form first: VGA, then EGA, CGA, Hercules.
    std::optional<size_t> best;
    // Searching from the end picks the last alternative that has a page; with four names, index 3
    // is VGA.
    for (size_t i = choices.size(); i-- > 0;) {
      if (choices[i].entry && Href(*choices[i].entry)) {
        best = i;
        break;
      }
    }
    if (!best) return text + LeftOutNote();
    std::string html = "<a href=\"" + EscapeHtml(*Href(*choices[*best].entry)) + "\">" + text + "</a>";
    if (choices.size() == 1) return html;
    std::string others;
    // Seeded with the main link's entry, so each other entry is listed once. If all four names are
    // the same file, no list appears.
    std::set<size_t> shown{*choices[*best].entry};
    for (const Choice& choice : choices) {
      if (!choice.entry || !Href(*choice.entry) || !shown.insert(*choice.entry).second) continue;
      others += std::string(others.empty() ? "" : ", ") + "<a href=\"" + EscapeHtml(*Href(*choice.entry)) +
                "\">" + EscapeHtml(choice.label) + "</a>";
    }
    if (!others.empty()) html += " <span class=\"alternatives\">(" + others + ")</span>";
    bool missing = false;
    // The note appears when any alternative is missing or has no page.
    for (const Choice& choice : choices) missing = missing || !choice.entry || !Href(*choice.entry);
    return missing ? html + LeftOutNote() : html;
  }

  // A column of lines: runs of text lines as preformatted blocks, rules between them.
  static std::string ColumnHtml(const LaidOutPage& page, size_t begin, size_t end,
                                const std::function<std::string(const PageLine&)>& line_html) {
    std::string html;
    std::string block;
    bool open = false;
    const auto close = [&] {
      // The newline after <pre> is dropped by every HTML parser, so an empty first line survives.
      if (open) html += "<pre>\n" + block + "</pre>\n";
      block.clear();
      open = false;
    };
    for (size_t l = begin; l < end && l < page.size(); ++l) {
      const PageLine& line = page[l];
      // A rule line's text goes before its rule; a rule line with no text adds only the rule.
      if (!line.rule || !line.visible.empty()) {
        block += line_html(line) + "\n";
        open = true;
      }
      if (line.rule) {
        close();
        html += "<hr>\n";
      }
    }
    close();
    // An empty range gives nothing, so a page of 14 lines or fewer has one column.
    return html.empty() ? "" : "<div class=\"column\">\n" + html + "</div>\n";
  }

  static std::string PageHtml(const LaidOutPage& page, bool wide,
                              const std::function<std::string(const PageLine&)>& line_html) {
    std::string columns = ColumnHtml(page, 0, wide ? kLinesPerPage : kLinesPerColumn, line_html);
    if (!wide) columns += ColumnHtml(page, kLinesPerColumn, kLinesPerPage, line_html);
    return "<div class=\"columns" + std::string(wide ? " wide" : "") + "\">\n" + columns + "</div>\n";
  }

  std::string PageHeading(size_t page, size_t pages) const {
    return "<h2>" + Own(lang_, "Page " + std::to_string(page + 1) + " of " + std::to_string(pages)) + "</h2>\n";
  }

  std::string Title(size_t entry) const {
    const std::string title = OneLine(items_[entry].title);
    // Unlinked entries and blank link lines fall back to the entry's name.
    return title.empty() ? Printable(entries_[entry].name) : title;
  }

  std::string ContentsHref(size_t entry) const {
    // Without a menu, or when not linked, the link goes to the top of the index.
    if (!items_[entry].linked || !menu_fault_.empty()) return "index.html";
    return "index.html#menu-page-" + std::to_string(items_[entry].menu_page + 1);
  }

  void WriteArticle(size_t entry) {
    const DecodedText text = DecodeText(entries_[entry].bytes);
    const LaidOutText laid_out = LayOutArticle(text);
    for (const std::string& problem : laid_out.problems) Leave(Printable(entries_[entry].name), problem);
    const std::string title = Title(entry);
    const std::string contents = "<a href=\"" + ContentsHref(entry) + "\">" + Own(lang_, "Contents") + "</a>";
    std::string body = "<h1>" + EscapeHtml(title) + "</h1>\n<nav>" + contents + " · <a href=\"text/" +
                       EscapeHtml(bases_[entry]) + ".txt\">" + Own(lang_, "Plain text") + "</a></nav>\n";
    const size_t pages = laid_out.pages.size();
    const auto line_html = [](const PageLine& line) { return CellsHtml(line.visible); };
    for (size_t p = 0; p < pages; ++p) {
      body += "<section class=\"page\" id=\"page-" + std::to_string(p + 1) + "\">\n" + PageHeading(p, pages);
      body += PageHtml(laid_out.pages[p], text.wide, line_html);
      std::string turn;
      // Section ids are 1-based: page p has id p+1, so the previous page is p and the next is p+2.
      if (p > 0)
        turn += "<a href=\"#page-" + std::to_string(p) + "\" rel=\"prev\">" + Own(lang_, "Previous page") + "</a> · ";
      if (p + 1 < pages)
        turn += "<a href=\"#page-" + std::to_string(p + 2) + "\" rel=\"next\">" + Own(lang_, "Next page") + "</a> · ";
      body += "<nav>" + turn + contents + "</nav>\n</section>\n";
    }
    Write(bases_[entry] + ".html", RenderDocument({lang_, title, body, font_written_}));
  }

  void WritePicture(size_t entry) {
    const auto read = ReadIlbm(entries_[entry].bytes);
    // ReadIlbm's result holds either the picture or the reason it could not be read.
    if (const std::string* why = std::get_if<std::string>(&read)) {
      Leave(Printable(entries_[entry].name), "the picture cannot be read: " + *why);
      return;
    }
    const IlbmPicture& picture = std::get<IlbmPicture>(read);
    const ExportedPicture png = PictureAsShown(picture);
    const std::string file = bases_[entry] + ".png";
    WriteRgbPng(request_.out / file, png.width, png.height, png.rgb);
    result_.written.push_back(file);
    // Recorded only after the PNG is written, so an unreadable picture has no page and no links to
    // it.
    picture_ok_.insert(entry);

    const std::string title = Title(entry);
    const std::string contents = "<a href=\"" + ContentsHref(entry) + "\">" + Own(lang_, "Contents") + "</a>";
    std::string body = "<h1>" + EscapeHtml(title) + "</h1>\n<nav>" + contents + "</nav>\n<figure>\n";
    body += "<img src=\"" + EscapeHtml(file) + "\" alt=\"" + EscapeHtml(title) + "\" width=\"" +
            std::to_string(png.display_width) + "\" height=\"" + std::to_string(png.display_height) +
            // The screen's shape, not the file's: pixels of the reader's screens are not square.
            "\" style=\"aspect-ratio: " + std::to_string(png.display_width) + " / " +
            std::to_string(png.display_height) + "\">\n";
    // The description is escaped first and then wrapped, because it is English.
    body += "<figcaption>" + Own(lang_, EscapeHtml(png.description)) + "</figcaption>\n</figure>\n";
    // Picture pages have no .columns text, so they get no font switch.
    Write(bases_[entry] + ".html", RenderDocument({lang_, title, body, false}));
  }

  void WriteFont() {
    if (!request_.bitmap_font) return;
    const std::optional<size_t> sheet = FindEntry(entries_, kFontSheetName);
    if (!sheet) {
      Leave("the magazine's font", "the issue has no " + std::string(kFontSheetName));
      return;
    }
    const SheetFont font = FontFromSheet(entries_[*sheet].bytes);
    if (!font.fault.empty()) {
      Leave("the magazine's font", std::string(kFontSheetName) + " cannot be read: " + font.fault);
      return;
    }
    Write(std::string(kFontName), font.ttf);
    font_written_ = true;
  }

  void WriteIndex() {
    const bool menu_ok = menu_fault_.empty();
    // The issue's file name stands in when the menu is unreadable. An empty menu title falls back
    // to the file name in the heading and to "bl8" in the document title.
    const std::string title = menu_ok ? OneLine(menu_.title) : Printable(Shown(request_.issue.filename()));
    std::string body = "<h1>" + EscapeHtml(title.empty() ? Printable(Shown(request_.issue.filename())) : title) +
                       "</h1>\n";
    if (menu_ok) {
      const size_t pages = menu_.body.pages.size();
      // Page links are shown only when there is more than one page.
      if (pages > 1) {
        body += "<nav>" + Own(lang_, "Contents pages:");
        for (size_t p = 0; p < pages; ++p)
          body += " <a href=\"#menu-page-" + std::to_string(p + 1) + "\">" + std::to_string(p + 1) + "</a>";
        body += "</nav>\n";
      }
      const auto line_html = [this](const PageLine& line) { return MenuLineHtml(line); };
      for (size_t p = 0; p < pages; ++p) {
        body += "<section class=\"page\" id=\"menu-page-" + std::to_string(p + 1) + "\">\n" + PageHeading(p, pages);
        body += PageHtml(menu_.body.pages[p], false, line_html) + "</section>\n";
      }
    }
    body += OthersHtml(menu_ok);
    // The index is written last, so this list holds everything left out earlier.
    if (!result_.left_out.empty()) {
      body += "<section id=\"left-out\">\n<h2>" + Own(lang_, "Left out") + "</h2>\n<ul>\n";
      for (const LeftOut& item : result_.left_out)
        body += "<li>" + Own(lang_, EscapeHtml(item.what) + ": " + EscapeHtml(item.why)) + "</li>\n";
      body += "</ul>\n</section>\n";
    }
    Write("index.html", RenderDocument({lang_, title.empty() ? "bl8" : title, body, font_written_}));
  }

  // Everything the menu does not open: texts as plain text, pictures on their pages.
  std::string OthersHtml(bool menu_ok) const {
    std::string list;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const IssueEntry& entry = entries_[i];
      // Front entries, linked entries and, when it was read, the menu itself are not listed.
      if (entry.front || items_[i].linked || (menu_ok && entry.name == kMenuName)) continue;
      if (entry.picture && !picture_ok_.contains(i)) continue;
      // With a menu, unlinked texts have no article, so they link to their plain-text copy.
      const std::string href = entry.picture || !menu_ok ? bases_[i] + ".html" : "text/" + bases_[i] + ".txt";
      list += "<li><a href=\"" + EscapeHtml(href) + "\">" + EscapeHtml(Printable(entry.name)) + "</a></li>\n";
    }
    if (list.empty()) return "";
    const std::string heading = menu_ok ? "Also in this issue" : "Everything in this issue";
    return "<section id=\"others\">\n<h2>" + Own(lang_, heading) + "</h2>\n<ul>\n" + list + "</ul>\n</section>\n";
  }

  // Held by reference, so the request must outlive the writer; ExportIssue keeps it alive for the
  // whole run.
  const ExportRequest& request_;
  std::vector<IssueEntry> entries_;
  std::vector<ItemInfo> items_;
  OutputNames names_;
  std::vector<std::string> bases_;
  ExportResult result_;
  LaidOutMenu menu_;
  std::string menu_fault_;
  std::string lang_;
  std::set<size_t> picture_ok_;
  bool font_written_ = false;
};

}  // namespace

bool IsLanguageTag(std::string_view tag) {
  constexpr size_t kLongestTag = 35;
  // A loose check: 1 to 35 ASCII letters, digits or hyphens, with no hyphen at either end. Subtag
  // structure is not checked, so "a--b" passes.
  return !tag.empty() && tag.size() <= kLongestTag && tag.front() != '-' && tag.back() != '-' &&
         std::all_of(tag.begin(), tag.end(), [](char ch) {
           return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-';
         });
}

ExportResult ExportIssue(const ExportRequest& request) {
  // ReadEntries can throw ToolError before any output folder is made.
  return SiteWriter(request, ReadEntries(request.issue)).Run();
}

}  // namespace blpack

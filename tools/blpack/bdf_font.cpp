/*
 * Parses BDF text into a BdfFont in one forward pass. A private Parser walks the text line by line
 * with a single cursor, splits each line into fields separated by spaces or tabs, skips blank and
 * COMMENT lines, and dispatches on the first field. Parse handles the font-level keywords and
 * hands STARTPROPERTIES and STARTCHAR to ReadProperties and ReadGlyph; these consume lines up to
 * their closing keyword through the same cursor, and ReadGlyph calls ReadBitmap for each BITMAP.
 * Every error is thrown as a ToolError carrying the source name and the number of the line read
 * last.
 */
#include "tools/blpack/bdf_font.h"

#include <charconv>

#include "tools/blpack/errors.h"

namespace blpack {
namespace {

class Parser {
 public:
  // The parser keeps only a view of `text` and a reference to `shown`, so both must outlive it;
  // ParseBdf creates and uses it within one expression.
  Parser(std::string_view text, const std::string& shown) : text_(text), shown_(shown) {}

  BdfFont Parse() {
    BdfFont font;
    // STARTFONT must be the first line that is neither blank nor a COMMENT.
    if (!NextLine() || Keyword() != "STARTFONT")
      Fail("the file does not begin with STARTFONT: not a BDF font");
    bool have_box = false;
    bool have_chars = false;
    // Keywords not named below, such as SIZE or FONT, are read and ignored.
    while (NextLine()) {
      const std::string_view keyword = Keyword();
      if (keyword == "FONTBOUNDINGBOX") {
        font.bounding_box = ReadBox();
        have_box = true;
      } else if (keyword == "STARTPROPERTIES") {
        ReadProperties(font);
      } else if (keyword == "CHARS") {
        have_chars = true;
      } else if (keyword == "STARTCHAR") {
        if (!have_box) Fail("a glyph comes before FONTBOUNDINGBOX");
        font.glyphs.push_back(ReadGlyph());
      } else if (keyword == "ENDFONT") {
        // Only the presence of CHARS is recorded; its count is not compared with the number of
        // glyphs read. Nothing after ENDFONT is read.
        if (!have_chars) Fail("the font has no CHARS line");
        return font;
      }
    }
    // Fail never returns, so no return statement is needed after the loop.
    Fail("the file ends before ENDFONT");
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) const {
    // line_number_ is that of the line read last, which at the end of the text is the file's final
    // line.
    throw ToolError(shown_ + ": line " + std::to_string(line_number_) + ": " + reason);
  }

  // Takes the next line that has fields and does not start with COMMENT, stripping a trailing '\r'
  // so CRLF files parse too. For example, "BBX 5 8 0 -1" gives the fields BBX, 5, 8, 0 and -1.
  // Returns false once the text is used up.
  bool NextLine() {
    while (position_ < text_.size()) {
      size_t end = text_.find('\n', position_);
      if (end == std::string_view::npos) end = text_.size();
      line_ = text_.substr(position_, end - position_);
      if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
      // Without a final newline, end is text_.size() and position_ becomes one past it, which
      // still ends the outer loop.
      position_ = end + 1;
      ++line_number_;
      // The fields are views into text_, so they stay valid after the next call replaces them.
      fields_.clear();
      size_t i = 0;
      while (i < line_.size()) {
        while (i < line_.size() && (line_[i] == ' ' || line_[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line_.size() && line_[i] != ' ' && line_[i] != '\t') ++i;
        if (i > start) fields_.push_back(line_.substr(start, i - start));
      }
      if (!fields_.empty() && fields_[0] != "COMMENT") return true;
    }
    return false;
  }

  std::string_view Keyword() const { return fields_.empty() ? std::string_view() : fields_[0]; }

  // The whole field must be a decimal integer: "12x" fails because from_chars stops at the x, and
  // so does "+5", because from_chars does not take a leading plus. The range check also keeps each
  // value within int for the casts in ReadBox.
  long Number(size_t field) const {
    if (field >= fields_.size()) Fail(std::string(Keyword()) + " has too few numbers");
    const std::string_view text = fields_[field];
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < -100000 || value > 10000000)
      Fail(std::string(Keyword()) + ": \"" + std::string(text) + "\" is not a usable number");
    return value;
  }

  // Fields 1 to 4 are taken in the order width, height, x offset, y offset. Each side must be
  // between 0 and 256.
  BdfBox ReadBox() const {
    BdfBox box{static_cast<int>(Number(1)), static_cast<int>(Number(2)), static_cast<int>(Number(3)),
               static_cast<int>(Number(4))};
    if (box.width < 0 || box.height < 0 || box.width > 256 || box.height > 256)
      Fail("a bounding box of " + std::to_string(box.width) + "x" + std::to_string(box.height) +
           " is not a bitmap font's");
    return box;
  }

  // Each line up to ENDPROPERTIES becomes a property that maps its first field to the rest of the
  // line. A repeated name overwrites the earlier value.
  void ReadProperties(BdfFont& font) {
    while (NextLine()) {
      if (Keyword() == "ENDPROPERTIES") return;
      // The value is the rest of the line; a quoted string loses its quotes ("" inside stands for ").
      std::string_view rest =
          line_.substr(static_cast<size_t>(fields_[0].data() - line_.data()) + fields_[0].size());
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      std::string value;
      // Characters after the closing quote are dropped, and an unclosed quote takes everything to
      // the end of the line. For example, FAMILY_NAME "A ""B""" gives A "B".
      if (!rest.empty() && rest.front() == '"') {
        for (size_t i = 1; i < rest.size(); ++i) {
          if (rest[i] != '"') {
            value.push_back(rest[i]);
          } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
            value.push_back('"');
            ++i;
          } else {
            break;
          }
        }
      } else {
        // An unquoted value keeps its inner spaces and loses only its trailing ones.
        value = std::string(rest);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
      }
      font.properties[std::string(fields_[0])] = value;
    }
    Fail("the file ends inside the properties");
  }

  // Called just after the STARTCHAR line is read, so fields_[1] is the glyph's name and
  // line_number_ is its line. Keywords not handled here, such as SWIDTH or DWIDTH, are skipped.
  // Only the first number after ENCODING is kept.
  BdfGlyph ReadGlyph() {
    BdfGlyph glyph;
    glyph.line = line_number_;
    glyph.name = fields_.size() > 1 ? std::string(fields_[1]) : std::string();
    bool have_box = false;
    while (NextLine()) {
      const std::string_view keyword = Keyword();
      if (keyword == "ENCODING") {
        glyph.encoding = Number(1);
      } else if (keyword == "BBX") {
        // The rows are read to the box's size, so the box may not change after them.
        if (!glyph.rows.empty()) Fail("glyph " + glyph.name + ": BBX comes after its BITMAP");
        glyph.box = ReadBox();
        have_box = true;
      } else if (keyword == "BITMAP") {
        if (!have_box) Fail("glyph " + glyph.name + ": BITMAP comes before BBX");
        if (!glyph.rows.empty()) Fail("glyph " + glyph.name + " has two BITMAPs");
        ReadBitmap(glyph);
      } else if (keyword == "ENDCHAR") {
        if (!have_box) Fail("glyph " + glyph.name + " has no BBX");
        // The row count equals the box height only after one BITMAP has been read in full.
        if (glyph.rows.size() != static_cast<size_t>(glyph.box.height))
          Fail("glyph " + glyph.name + " has no BITMAP");
        return glyph;
      } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
        Fail("glyph " + glyph.name + " has no ENDCHAR");
      }
    }
    Fail("the file ends inside glyph " + glyph.name);
  }

  // Returns -1 for any character that is not a hex digit.
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  // Each row is padded to whole bytes, two hex digits per byte, most significant bit leftmost. For
  // a width of 5: (5 + 7) / 8 * 2 = 2 digits, and "F8" (11111000) keeps its first five bits,
  // giving five lit pixels. Digits beyond the width are accepted and dropped.
  void ReadBitmap(BdfGlyph& glyph) {
    const size_t digits_needed = (static_cast<size_t>(glyph.box.width) + 7) / 8 * 2;
    for (int r = 0; r < glyph.box.height; ++r) {
      // Reaching ENDCHAR or the end of the text early means the BITMAP is short.
      if (!NextLine() || Keyword() == "ENDCHAR")
        Fail("glyph " + glyph.name + ": the BITMAP has fewer than " + std::to_string(glyph.box.height) +
             " rows");
      const std::string_view hex = fields_[0];
      if (fields_.size() != 1 || hex.size() < digits_needed)
        Fail("glyph " + glyph.name + ": a BITMAP row needs " + std::to_string(digits_needed) + " hex digits");
      std::vector<bool> row(static_cast<size_t>(glyph.box.width));
      for (size_t i = 0; i < hex.size(); ++i) {
        const int digit = HexDigit(hex[i]);
        if (digit < 0) Fail("glyph " + glyph.name + ": \"" + std::string(hex) + "\" is not a hex BITMAP row");
        for (int bit = 0; bit < 4; ++bit) {
          const size_t x = i * 4 + static_cast<size_t>(bit);
          if (x < row.size()) row[x] = (digit >> (3 - bit)) & 1;
        }
      }
      glyph.rows.push_back(std::move(row));
    }
  }

  // text_ is the whole input. position_ is the offset of the next unread line. line_number_ counts
  // every line read so far, blank and COMMENT lines included.
  std::string_view text_;
  const std::string& shown_;
  size_t position_ = 0;
  int line_number_ = 0;
  std::string_view line_;
  std::vector<std::string_view> fields_;
};

}  // namespace

// Returns nullptr when the property is absent. The transparent comparator lets a string_view be
// looked up without building a string.
const std::string* BdfFont::Property(std::string_view name) const {
  const auto it = properties.find(name);
  return it == properties.end() ? nullptr : &it->second;
}

// Also falls back when the value is not a whole decimal integer, such as "12pt". A value written
// as "12" in quotes gives 12, because the quotes were removed while parsing.
long BdfFont::NumericProperty(std::string_view name, long fallback) const {
  const std::string* value = Property(name);
  if (value == nullptr) return fallback;
  long number = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
  if (error != std::errc() || end != value->data() + value->size()) return fallback;
  return number;
}

// Throws ToolError on the first problem; no partial font is returned.
BdfFont ParseBdf(std::string_view text, const std::string& shown) {
  return Parser(text, shown).Parse();
}

}  // namespace blpack

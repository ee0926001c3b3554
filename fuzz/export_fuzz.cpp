// blpack export's readers on arbitrary bytes: the same bytes read as a text (menu and article layout,
// HTML of every line), as an ILBM picture (and its exported colours) and as a font sheet. Every input must
// be read or refused; the checks are the sanitizers' and a few promises of the layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "tools/blpack/export_font.h"
#include "tools/blpack/export_html.h"
#include "tools/blpack/export_layout.h"
#include "tools/blpack/export_pictures.h"
#include "tools/blpack/export_text.h"
#include "tools/blpack/ilbm_reader.h"

namespace {

void CheckPages(const blpack::LaidOutText& text, size_t max_pages) {
  if (text.pages.empty() || text.pages.size() > max_pages) std::abort();
  for (const blpack::LaidOutPage& page : text.pages) {
    if (page.size() > blpack::kLinesPerPage) std::abort();
    for (const blpack::PageLine& line : page) (void)blpack::CellsHtml(line.visible);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const blpack::DecodedText text = blpack::DecodeText(bytes);
  if (text.chars.size() >= size + (size == 0 ? 1 : 0)) std::abort();  // the last byte is never delivered
  (void)blpack::PlainText(text.chars);
  CheckPages(blpack::LayOutArticle(text), blpack::kMaxArticlePages);
  const blpack::LaidOutMenu menu = blpack::LayOutMenu(text);
  if (menu.readable) CheckPages(menu.body, blpack::kMaxMenuPages);

  const auto picture = blpack::ReadIlbm(bytes);
  if (const auto* read = std::get_if<blpack::IlbmPicture>(&picture)) {
    const blpack::ExportedPicture shown = blpack::PictureAsShown(*read);
    if (shown.rgb.size() != static_cast<size_t>(shown.width) * shown.height * 3) std::abort();
  }
  const blpack::SheetFont font = blpack::FontFromSheet(bytes);
  if (font.ttf.empty() == font.fault.empty()) std::abort();
  return 0;
}

#include "reader/article_loader.h"

#include "archive/archive_stream.h"
#include "archive/text_stream.h"
#include "core/memory_arena.h"
#include "reader/article.h"
#include "reader/display_form.h"
#include "reader/idle_effect.h"
#include "core/view_state.h"

namespace {

constexpr uint8_t kNormalLines = 28;
constexpr uint8_t kWideLines = 14;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kLineFeed = 0x0A;

struct ArticleWriter {
  uint16_t block;
  uint16_t size;  // the block's bytes: the display form never needs more
  uint16_t length;
  uint16_t pages;
  uint8_t last;

  void Store(uint8_t byte) {
    if (length >= size) return;
    platform::PokeByte(block, length++, byte);
    last = byte;
  }
};

}  // namespace

Status LoadArticle(platform::FarPtr name) {
  uint16_t size = 0;
  if (OpenTextAt(name, size).failed) return Status::Fail(kArticleNotReadable);
  // A zero-size entry still needs the byte of its TextEnd.
  const uint16_t block_size = size ? size : 1;
  uint16_t block = 0;
  BL8_TRY(AllocateBlock(block_size, block));
  const uint8_t lines_per_page = WideFlag ? kWideLines : kNormalLines;
  ArticleWriter out{block, block_size, 0, 1, 0};
  ArticlePageIndex[0] = 0;
  uint8_t lines_left = lines_per_page;

  uint8_t c = 0;
  if (ReadTextChar(c).failed) return Status::Fail(kArticleReadFailed);
  while (c != 0) {
    bool page_break = false;
    if (c == kFormFeed) {
      page_break = true;
    } else if (c == kLineFeed) {
      if (--lines_left != 0) {
        out.Store(LineEnd);
      } else {
        page_break = true;
      }
    } else {
      out.Store(c);
    }
    if (ReadTextChar(c).failed) return Status::Fail(kArticleReadFailed);
    // A break is only made when more text follows it, and never past the last page that can be shown.
    if (page_break && c != 0) {
      if (out.pages == kMaxArticlePages) break;
      out.Store(PageBreak);
      ArticlePageIndex[out.pages++] = out.length;
      lines_left = lines_per_page;
    }
  }
  if (out.length > 0 && out.last == LineEnd) {
    --out.length;
  }
  // The entry's undelivered last byte keeps room for this one.
  platform::PokeByte(block, out.length < out.size ? out.length : static_cast<uint16_t>(out.size - 1), TextEnd);
  CloseEntry();
  ArticleText = block;
  ArticlePage = 0;
  ViewMode = View::Article;
  HighlightOff = 0xFF;
  ResetIdleCountdown();
  return Status::Ok();
}

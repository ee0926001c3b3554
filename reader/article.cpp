/*
 * Holds the open article's block, page starts and current page, all zeroed by ResetArticleState.
 */
#include "reader/article.h"

uint16_t ArticleText;
uint16_t ArticlePageIndex[kArticlePageIndexEntries];
uint8_t ArticlePage;

void ResetArticleState() {
  ArticleText = 0;
  for (uint16_t& at : ArticlePageIndex) at = 0;
  ArticlePage = 0;
}

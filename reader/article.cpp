#include "reader/article.h"

uint16_t ArticleText = 0;
uint16_t ArticlePageIndex[kArticlePageIndexEntries];
uint8_t ArticlePage = 0;

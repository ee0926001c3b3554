// The article being read: its text in display form, one arena block, and where each of its pages begins.
#pragma once

#include <cstdint>

inline constexpr uint16_t kArticlePageIndexEntries = 840;

// Paragraph of the Article block (named like MenuText; the view is View::Article), 0 while none is open.
extern uint16_t ArticleText;
extern uint16_t ArticlePageIndex[kArticlePageIndexEntries];
extern uint8_t ArticlePage;

void ResetArticleState();

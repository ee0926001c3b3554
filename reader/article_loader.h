// Reads an article once, when its menu line is opened, into the display form split into pages.
#pragma once

#include "core/error_codes.h"
#include "core/status.h"
#include "platform/platform.h"

// ArticlePage is 8 bits: a longer text is cut at the start of its 257th page.
inline constexpr uint16_t kMaxArticlePages = 256;

// Fails with 29 (not found or not a text), 24 (no room in the arena) or 30 (a read failed); on failure the
// view is unchanged.
Status LoadArticle(platform::FarPtr name);

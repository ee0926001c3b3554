// The state that decides which text, page and title are shown, shared by the menu, the articles, the
// page renderer and the screen furniture.
#pragma once

#include <cstdint>

enum class View : uint8_t { Menu, Article };

extern View ViewMode;
// Non-zero while the selection bar must stay still, from a page change until the page is revealed.
extern uint8_t HighlightOff;
// Paragraph of the 32,000-byte arena block: the page view as shown (16,000 bytes, 640x200, 80 bytes a
// row) and room for the outgoing page's text area during a page turn.
extern uint16_t PageImage;

inline constexpr uint16_t kPageImageBytes = 32000;
inline constexpr uint16_t kPageRowBytes = 80;

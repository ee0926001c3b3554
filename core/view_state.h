// The state that decides which text, page and title are shown, shared by the menu, the articles, the
// page renderer, the transitions and the screen furniture. The program writes it; the floors below read it.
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
// Where in the PageImage block a page turn keeps the outgoing page's text area.
inline constexpr uint16_t kOutgoingPageImage = 16000;

inline constexpr uint8_t kPageLines = 28;
inline constexpr uint8_t kColumnLines = 14;
// Per line of the menu page drawn last: 0xFF for a line with a link.
extern uint8_t LinkFlags[kPageLines];
// Set by the page renderer for the page drawn last.
extern uint8_t FirstPageFlag;
extern uint8_t LastPageFlag;

void ResetViewState();

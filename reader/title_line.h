// The title line at the top of every page: the menu's title, or the menu text of the line that opened
// the article, drawn centred and underlined into the PageImage's title strip.
#pragma once

#include <cstdint>

#include "platform/platform.h"

inline constexpr uint16_t kTitleBufferSize = 40;

// The article title: up to 39 characters and a 0x00.
extern uint8_t TitleBuffer[kTitleBufferSize];

// Clears bytes 8 to 71 of rows 0 to 19 and draws the 0x00-terminated glyph codes there, twice as wide.
// At most 32 characters are drawn; codes without a glyph leave their cell blank.
void DrawTitle(const uint8_t* text);
void DrawTitleAt(platform::FarPtr text);
// MenuTitle in Menu view; in Article view the title built from CurrentLink.
void ShowTitleLine();

void ResetTitleLineState();

// Draws one page of the shown text into the text area of the PageImage, in two columns of 14 lines, and
// records which lines link to which entry.
#pragma once

#include <cstdint>

#include "core/view_state.h"


// Start of each line as row x 80 + byte in the PageImage: one row a line, left column then right.
extern const uint16_t LineStartTable[kColumnLines][2];
// Per line of the page drawn: position in its text of the line's link name, or 0.
extern uint16_t LinkTable[kPageLines];

// Draws page MenuPage or ArticlePage of the view's text. Cannot fail; writes only rows 26 to 167.
void RenderPage();

void ResetPageRendererState();

/*
 * Starts in Menu view, highlight free, PageImage at paragraph 0.
 */
#include "reader/view_state.h"

View ViewMode = View::Menu;
uint8_t HighlightOff = 0;
uint16_t PageImage = 0;

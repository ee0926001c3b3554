/*
 * Defines the shared view state; the reset returns it to the menu view with nothing allocated or
 * flagged.
 */
#include "core/view_state.h"

View ViewMode;
uint8_t HighlightOff;
uint16_t PageImage;
uint8_t LinkFlags[kPageLines];
uint8_t FirstPageFlag;
uint8_t LastPageFlag;

void ResetViewState() {
  ViewMode = View::Menu;
  HighlightOff = 0;
  PageImage = 0;
  for (uint8_t& flag : LinkFlags) flag = 0;
  FirstPageFlag = 0;
  LastPageFlag = 0;
}

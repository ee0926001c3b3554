// Opening a picture item: its load into the memory the page view gave up, and the full-screen showing
// until the user presses.
#pragma once

#include "core/status.h"
#include "platform/platform.h"

// Loads the named entry as a picture; its image is then what PageImage designates. Returns the failing
// step's code unchanged, with the entry closed and the pointer where it was.
Status LoadPicture(platform::FarPtr name);
// After a successful LoadPicture: closes the page, shows the picture until a press and its release, and
// gives its memory back. The screen is left in the picture's mode.
void ShowPicture();

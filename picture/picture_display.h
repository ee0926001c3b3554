// Puts a loaded picture on the screen: the mode the adapter shows it best in, its palette, and the copy
// of its image into display memory.
#pragma once

#include <cstdint>

inline constexpr uint8_t kPictureSettleFrames = 20;

// Reads BitmapHeader, AdapterKind and the image PageImage designates. No failure.
void DisplayPicture();

void ResetPictureDisplayState();

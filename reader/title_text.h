// The title the program prints on the DOS console before anything else, ending in "$".
#pragma once

extern const char TitleText[];
inline constexpr int kTitleTextLength = 290;  // with the "$"

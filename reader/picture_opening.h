// The picture path of opening a menu line: the page view gives its memory to the picture, the picture is
// shown full screen until a press, and the page view comes back.
#pragma once

#include "platform/platform.h"

void OpenPicture(platform::FarPtr name);

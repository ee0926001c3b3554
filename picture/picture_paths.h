// Where LoadIlbm hands a picture's BODY: the monochrome conversion, or one of the two colour loaders.
#pragma once

#include "core/status.h"

inline constexpr ErrorCode kColourRowUnreadable = -18;

// Monochrome path; the stream stands just after the BODY id. On success LoadIlbm reads on.
Status ConvertPictureBody();
// Colour paths, after the BODY length has been read; they end LoadIlbm with their result.
Status LoadPlanarBody();
Status LoadChunkyBody();

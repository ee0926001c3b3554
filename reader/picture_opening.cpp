#include "reader/picture_opening.h"

#include "core/error_reporter.h"

namespace {
// The code of a picture file the reader cannot show.
constexpr ErrorCode kPictureNotShown = 3;
}  // namespace

// The full-screen viewer is not built yet: a picture is refused like an unreadable one, and the menu
// stays usable.
void OpenPicture(platform::FarPtr) { (void)ReportOutcome(Status::Fail(kPictureNotShown)); }

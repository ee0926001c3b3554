/*
 * Brings every module's mutable globals back to their start values by calling each module's own
 * reset function once. The calls run in a fixed sequence: the memory arena, view and archive
 * streams first, then display, input, the icon and selection bars, the picture loaders and the
 * reader's screens, and the error reporter last.
 */
#include "reader/program_state.h"

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "archive/text_stream.h"
#include "core/memory_arena.h"
#include "core/view_state.h"
#include "display/adapter.h"
#include "display/hercules.h"
#include "display/video_mode.h"
#include "input/keyboard_handler.h"
#include "input/pointer_motion.h"
#include "picture/colour_loaders.h"
#include "picture/ilbm_loader.h"
#include "picture/mono_converter.h"
#include "picture/picture_display.h"
#include "reader/article.h"
#include "reader/error_reporter.h"
#include "reader/idle_effect.h"
#include "reader/menu.h"
#include "reader/page_renderer.h"
#include "reader/title_line.h"
#include "ui/icon_bar.h"
#include "ui/pointer_sprite.h"
#include "ui/selection_bar.h"

// A module that gains globals needs its reset call here too, or a later run would begin with
// whatever the previous run left behind.
void ResetProgramState() {
  ResetArenaState();
  ResetViewState();
  ResetArchiveState();
  ResetArchiveStreamState();
  ResetTextStreamState();
  ResetAdapterState();
  ResetHerculesState();
  ResetVideoModeState();
  ResetKeyboardState();
  ResetPointerMotionState();
  ResetIconBarState();
  ResetPointerSpriteState();
  ResetSelectionBarState();
  ResetIlbmLoaderState();
  ResetColourLoaderState();
  ResetMonoConverterState();
  ResetPictureDisplayState();
  ResetArticleState();
  ResetMenuState();
  ResetPageRendererState();
  ResetTitleLineState();
  ResetIdleEffectState();
  ResetErrorReporterState();
}

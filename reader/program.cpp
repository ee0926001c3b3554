#include "reader/program.h"

#include "archive/archive.h"
#include "reader/error_reporter.h"
#include "core/memory_arena.h"
#include "reader/title_text.h"
#include "display/adapter.h"
#include "display/video_mode.h"
#include "input/keyboard_handler.h"
#include "input/pointer_motion.h"
#include "picture/ilbm_loader.h"
#include "platform/dos_services.h"
#include "reader/icon_actions.h"
#include "reader/idle_effect.h"
#include "reader/menu.h"
#include "reader/navigation.h"
#include "reader/program_state.h"
#include "reader/page_turns.h"
#include "ui/transitions.h"
#include "core/view_state.h"
#include "ui/icon_bar.h"
#include "ui/pointer_sprite.h"

// On DOS the stack lives on the printed title and then on the start-up code; on the host the process
// has its own stack, so the reader's memory layout keeps only the arena's place behind the program.
void ProgramEntry() {
  ResetProgramState();
  dos::PrintString(TitleText);
  StartUp();
  TakeArenaMark();
  MainLoop();
  Shutdown();
  dos::Terminate(kExitQuit);
}

void StartUp() {
  // 1: a plain MDA ends the program here, before anything is taken over.
  RefuseMda();
  // 2: from here on a disk error fails the DOS call instead of asking the user.
  InstallCriticalErrorHandler();
  // 3: the mode is saved before the first failure that can reach the fatal path, which restores it.
  SaveBiosMode();
  (void)ReportOutcome(SetUpArena());
  // 4: a missing mouse is no failure.
  InitMouse();
  // 5 to 8: the archive, the two sheets and the menu.
  (void)ReportOutcome(OpenArchive());
  (void)ReportOutcome(LoadIcons());
  (void)ReportOutcome(LoadFont());
  (void)ReportOutcome(LoadMenu());
  // 9 and 10: the keyboard is taken over only once all loading is done.
  BuildPointerImages();
  InstallKeyboardHandler();
  // 11: a failure (-25: the clock passed midnight meanwhile) ends nothing; the measured low word only
  // chooses between the two page transitions.
  (void)MeasureVideoSpeed();
  // 12: AdapterKind; leaves the text screen, and on Hercules hooks INT 10h.
  DetectAdapter();
  // 13: the first menu page, revealed.
  (void)ReportOutcome(EnterPageView());
}

void MainLoop() {
  for (;;) {
    // Esc is looked at in the menu only; the pass that quits moves and draws nothing.
    if (ViewMode == View::Menu && KeyTable[kKeyEsc].state) return;
    MovePointer();
    IdleTick();
    DrawPointer();
    if (ClickState) ActOnClick();
  }
}

void Shutdown() {
  RestoreVideo();
  RestoreCriticalErrorHandler();
  RestoreKeyboard();
}

#include "core/program.h"

#include "archive/archive.h"
#include "core/error_reporter.h"
#include "core/memory_arena.h"
#include "core/title_text.h"
#include "display/adapter.h"
#include "display/video_mode.h"
#include "picture/ilbm_loader.h"
#include "platform/dos_services.h"
#include "reader/menu.h"

void ProgramEntry() {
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
  (void)ReportOutcome(OpenArchive());
  (void)ReportOutcome(LoadIcons());
  (void)ReportOutcome(LoadFont());
  (void)ReportOutcome(LoadMenu());
  // 4 and 6-10 are still to come; 13 follows 12.
  // 11: a failure (-25: the clock passed midnight meanwhile) ends nothing; the measured low word only
  // chooses between the two page transitions.
  (void)MeasureVideoSpeed();
  // 12: AdapterKind; leaves the text screen, and on Hercules hooks INT 10h.
  DetectAdapter();
}

void MainLoop() {}

void Shutdown() {
  RestoreVideo();
  RestoreCriticalErrorHandler();
}

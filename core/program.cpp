#include "core/program.h"

#include "archive/archive.h"
#include "core/error_reporter.h"
#include "core/memory_arena.h"
#include "core/title_text.h"
#include "display/video_mode.h"
#include "picture/ilbm_loader.h"
#include "reader/menu.h"
#include "platform/dos_services.h"

void ProgramEntry() {
  dos::PrintString(TitleText);
  StartUp();
  TakeArenaMark();
  MainLoop();
  Shutdown();
  dos::Terminate(kExitQuit);
}

void StartUp() {
  InstallCriticalErrorHandler();
  // The mode is saved before the first failure that can reach the fatal path, which restores it.
  SaveBiosMode();
  (void)ReportOutcome(SetUpArena());
  (void)ReportOutcome(OpenArchive());
  (void)ReportOutcome(LoadIcons());
  (void)ReportOutcome(LoadFont());
  (void)ReportOutcome(LoadMenu());
}

void MainLoop() {}

void Shutdown() {
  RestoreVideo();
  RestoreCriticalErrorHandler();
}

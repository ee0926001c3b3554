// The program's spine: the entry point, the fixed start-up order, the main loop and the shutdown.
#pragma once

#include "core/status.h"

inline constexpr uint8_t kExitQuit = 0;

[[noreturn]] void ProgramEntry();
// Runs the start-up steps in order; a failing step ends the program through the error reporter.
void StartUp();
void MainLoop();
// Gives back the screen, the critical-error vector and the keyboard. Cannot fail.
void Shutdown();

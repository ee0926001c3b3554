// What every fuzz target shares: one virtual PC per display card for the whole fuzzing process, put back
// to its power-on state (machine and program) before each input instead of being built again, and the
// issue file that an input becomes.
#pragma once

#include <string>

#include "tests/support/virtual_pc.h"

namespace fuzzing {

// The issue file of this process; every PC has it as the program's path.
const std::string& IssuePath();
void WriteIssue(const std::string& bytes);

// The PC with this card (a name of the --adapter option), as at power-on, bound to the platform.
testing_support::VirtualPc& FreshPc(const char* adapter = "vga");

}  // namespace fuzzing

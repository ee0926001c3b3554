// Where the program's pointer stands, for a host pointer (the window's, the page's) to be followed.
#pragma once

#include "frontend/host_input.h"

namespace machine {
class Machine;
}

namespace frontend {

// Read between frames, as a person would read it off the screen; the motion that results is recorded
// like any other.
PcPointer ProgramPointer(machine::Machine& pc);

}  // namespace frontend

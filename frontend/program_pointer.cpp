/*
 * Snapshots the program's pointer as a PcPointer; following is on only while InertiaMode is zero.
 */
#include "frontend/program_pointer.h"

#include "input/pointer_motion.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace frontend {

PcPointer ProgramPointer(machine::Machine& pc) {
  PcPointer pointer;
  pointer.follows = InertiaMode == 0;
  pointer.x = Pointer.x;
  pointer.y = Pointer.y;
  // Without a mouse driver, pending mickeys stay zero.
  if (pc.Mouse()) {
    pointer.pending_x = pc.Mouse()->PendingX();
    pointer.pending_y = pc.Mouse()->PendingY();
  }
  return pointer;
}

}  // namespace frontend

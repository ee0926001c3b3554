// Binds the reader's platform interface to a virtual machine on the host.
#pragma once

namespace machine {
class Machine;
}

namespace platform::host {
// The machine the reader talks to from now on (one at a time).
void Bind(machine::Machine* machine);
machine::Machine* Bound();
}  // namespace platform::host

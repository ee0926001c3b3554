// Binds the reader's platform interface to a virtual machine on the host.
#pragma once

namespace machine {
class Machine;
}

namespace platform::host {
// The machine the reader talks to from now on (one at a time).
void Bind(machine::Machine* machine);
machine::Machine* Bound();
// Copies and fills into the video window go to the card as blocks (the default) or byte by byte, as the
// program's own loop would make them; both give the same frames, which a test holds them to.
void UseVideoBlocks(bool on);
}  // namespace platform::host

// The entry points of real_mode_entry.S and the C++ functions it calls. Arguments travel in EAX, EDX and
// ECX, as everywhere in the DOS build.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern "C" {
// Enters a far handler as INT does, with the record's registers; the record gets the results.
void bl8_call_far_handler(platform::Registers* record, uint32_t handler);
// The entry stubs of the handler slots, to be put into the vector table.
void bl8_interrupt_stub_0();
void bl8_interrupt_stub_1();
void bl8_interrupt_stub_2();
void bl8_interrupt_stub_3();
// Called by a stub: runs the slot's handler on the registers saved on the interrupted stack.
void bl8_dispatch_interrupt(uint32_t slot, uint32_t frame_segment, uint32_t frame_offset);
// Called by the start-up when DOS gave the program less memory than its own variables and stack need.
[[noreturn]] void bl8_end_without_room();
}

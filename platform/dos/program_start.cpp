// Where the start-up code hands over to the program, once its variables are cleared and its stack is set.
#include "reader/program.h"
#include "platform/dos/real_mode_entry.h"

extern "C" void bl8_program_entry() { ProgramEntry(); }

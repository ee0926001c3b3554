// Forced into every reader source of the fuzz build: all of the reader's variables go into two sections
// of their own (zeroed and initialised), so that the session target can keep them all at once after
// start-up and put them back for every input. The linker marks each section's bounds with __start_ and
// __stop_ symbols.
#pragma clang section bss = "bl8_reader_bss" data = "bl8_reader_data"

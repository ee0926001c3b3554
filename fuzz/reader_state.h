// The reader's variables as one block of memory (fuzz build only; see reader_state_section.h): kept once
// after start-up and put back before every input of the session target.
#pragma once

#include <vector>

namespace fuzzing {

using ReaderState = std::vector<unsigned char>;

ReaderState SaveReaderState();
void RestoreReaderState(const ReaderState& state);

}  // namespace fuzzing

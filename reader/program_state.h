// The program's whole mutable state, put back to how a fresh start finds it. Each module resets its own
// state beside where it defines it; this only calls them all, so a second run in the same process (the
// tests, the fuzzers, a reloaded issue) starts exactly as the first.
#pragma once

void ResetProgramState();

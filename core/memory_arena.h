// The memory arena: paragraph-granular bump allocation above the program's static memory, released in
// reverse order, with a mark taken after start-up that the error recovery returns to.
#pragma once

#include <cstdint>

#include "core/error_codes.h"
#include "core/status.h"

// Paragraphs from the program's first byte to the arena (51,744 bytes of code, data and stack).
inline constexpr uint16_t kArenaStartParagraphs = 0xCA2;
// Start-up refuses to run with less arena than this (45,344 bytes).
inline constexpr uint16_t kArenaMinimumParagraphs = 2834;
// The largest block a 16-bit offset can address from the block's paragraph.
inline constexpr uint16_t kMaxBlockBytes = 65520;

extern uint16_t ArenaNext;
extern uint16_t ArenaTop;
extern uint16_t ArenaMark;

// Start-up: places the arena behind the program and checks there is enough of it (-4 otherwise).
Status SetUpArena();
// The paragraph address of a new block of `bytes`, or failure 24 with nothing changed.
Status AllocateBlock(uint16_t bytes, uint16_t& paragraph);
// The same for images larger than one segment, counted in paragraphs; their lines are addressed from
// the block's paragraph on.
Status AllocateParagraphs(uint16_t paragraphs, uint16_t& paragraph);
// Frees the block and everything allocated after it.
void ReleaseBlock(uint16_t paragraph);
void TakeArenaMark();
void RestoreArenaMark();

void ResetArenaState();

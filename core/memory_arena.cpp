#include "core/memory_arena.h"

#include "platform/dos_services.h"
#include "platform/platform.h"

uint16_t ArenaNext;
uint16_t ArenaTop;
uint16_t ArenaMark;

void ResetArenaState() {
  ArenaNext = 0;
  ArenaTop = 0;
  ArenaMark = 0;
}

namespace {
constexpr uint16_t kPspTopOfMemory = 0x0002;
}  // namespace

Status SetUpArena() {
  ArenaNext = static_cast<uint16_t>(platform::ProgramSegment() + kArenaStartParagraphs);
  ArenaTop = platform::PeekWord(dos::GetPsp(), kPspTopOfMemory);
  // In 32 bits: near the top of the address space the sum would wrap and pass the test.
  if (static_cast<uint32_t>(ArenaTop) < static_cast<uint32_t>(ArenaNext) + kArenaMinimumParagraphs) {
    return Status::Fail(kNoMemory);
  }
  return Status::Ok();
}

Status AllocateBlock(uint16_t bytes, uint16_t& paragraph) {
  // n + 15 no longer fits 16 bits above this, and such a block could not be addressed anyway.
  if (bytes > kMaxBlockBytes) return Status::Fail(kArenaExhausted);
  return AllocateParagraphs(static_cast<uint16_t>((static_cast<uint32_t>(bytes) + 15) / 16), paragraph);
}

Status AllocateParagraphs(uint16_t paragraphs, uint16_t& paragraph) {
  if (static_cast<uint32_t>(ArenaNext) + paragraphs > ArenaTop) return Status::Fail(kArenaExhausted);
  paragraph = ArenaNext;
  ArenaNext = static_cast<uint16_t>(ArenaNext + paragraphs);
  return Status::Ok();
}

void ReleaseBlock(uint16_t paragraph) {
  if (paragraph == 0 || paragraph > ArenaNext) return;
  ArenaNext = paragraph;
}

void TakeArenaMark() { ArenaMark = ArenaNext; }

void RestoreArenaMark() { ArenaNext = ArenaMark; }

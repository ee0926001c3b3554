#include "display/hercules.h"

#include "display/adapter.h"
#include "platform/bios_services.h"

namespace {
constexpr uint16_t kCardSegment = 0xB000;
constexpr uint16_t kCrtcIndexPort = 0x3B4;
constexpr uint16_t kCrtcDataPort = 0x3B5;
constexpr uint16_t kModeControlPort = 0x3B8;
constexpr uint16_t kConfigPort = 0x3BF;
constexpr uint16_t kStatusPort = 0x3BA;
constexpr uint8_t kVerticalRetrace = 0x80;
constexpr uint8_t kDisplayOff = 0x01;          // text, video off
constexpr uint8_t kAllowBothPages = 0x03;      // graphics allowed, the second 32 KB mapped at B800
constexpr uint8_t kGraphicsSecondPage = 0x9E;  // graphics, video on, the page at B800 shown
constexpr uint16_t kCardWords = 32768;
constexpr uint8_t kCrtcRegisters = 14;
constexpr uint16_t kSetMode6 = 0x0006;
}  // namespace

// clang-format off
const uint8_t CrtcTable200[14] = {
    0x35,  // R0 horizontal total
    0x28,  // R1 horizontal displayed
    0x2C,  // R2 horizontal sync position
    0x07,  // R3 sync width
    0x7F,  // R4 vertical total (character rows - 1)
    0x1F,  // R5 vertical total adjust
    0x64,  // R6 vertical displayed (rows)
    0x70,  // R7 vertical sync position (row)
    0x02,  // R8 interlace mode
    0x01,  // R9 maximum scan line (lines per row - 1)
    0x00,  // R10 cursor start
    0x00,  // R11 cursor end
    0x00,  // R12 start address high
    0x00,  // R13 start address low
};

const uint8_t CrtcTable258[14] = {
    0x35,  // R0 horizontal total
    0x28,  // R1 horizontal displayed
    0x2C,  // R2 horizontal sync position
    0x07,  // R3 sync width
    0x64,  // R4 vertical total (character rows - 1)
    0x02,  // R5 vertical total adjust
    0x56,  // R6 vertical displayed (rows)
    0x58,  // R7 vertical sync position (row)
    0x02,  // R8 interlace mode
    0x02,  // R9 maximum scan line (lines per row - 1)
    0x00,  // R10 cursor start
    0x00,  // R11 cursor end
    0x00,  // R12 start address high
    0x00,  // R13 start address low
};
// clang-format on

platform::FarPtr SavedInt10Vector;

void ResetHerculesState() { SavedInt10Vector = platform::FarPtr{0, 0}; }


void HerculesModeHook(platform::Registers& registers) {
  if (registers.ax != kSetMode6) {
    platform::ChainInterrupt(SavedInt10Vector, registers);
    return;
  }
  const platform::Registers caller = registers;
  // The BIOS of a monochrome card knows no mode 6; the byte is set first so that whatever it does, the
  // data area says mode 6 afterwards, as the rest of the program expects.
  platform::PokeByte(bios::kDataSegment, bios::kVideoModeByte, 6);
  platform::Registers call = caller;
  platform::CallInterruptHandler(SavedInt10Vector, call);
  ProgramHercules(CrtcTable200);
  registers = caller;
}

namespace {
// The Hercules variant of WaitRetrace, whatever AdapterKind says.
void WaitHerculesRetrace() {
  while (!(platform::InPort(kStatusPort) & kVerticalRetrace)) {
  }
  while (platform::InPort(kStatusPort) & kVerticalRetrace) {
  }
}
}  // namespace

void ProgramHercules(const uint8_t* table) {
  WaitHerculesRetrace();
  platform::OutPort(kModeControlPort, kDisplayOff);
  platform::OutPort(kConfigPort, kAllowBothPages);
  for (uint16_t word = 0; word < kCardWords; ++word) {
    platform::PokeWord(kCardSegment, static_cast<uint16_t>(word * 2), 0);
  }
  WaitHerculesRetrace();
  for (uint8_t k = 0; k < kCrtcRegisters; ++k) {
    platform::OutPort(kCrtcIndexPort, k);
    platform::OutPort(kCrtcDataPort, table[k]);
  }
  WaitHerculesRetrace();
  platform::OutPort(kModeControlPort, kGraphicsSecondPage);
}

/*
 * Handles the display adapter at start-up. A plain MDA is refused by probing video memory.
 * Graphics modes are then set and BIOS data read back to tell Hercules, CGA, EGA and VGA apart.
 * Colour text memory accesses are timed against the BIOS tick count, and callers wait on vertical
 * retrace through status ports. WaitRetrace picks its port from AdapterKind, so DetectAdapter must
 * run before any wait.
 */
#include "display/adapter.h"

#include "archive/archive.h"
#include "display/hercules.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/interrupt_vectors.h"
#include "platform/platform.h"

uint8_t AdapterKind;
// Holds only the low 16 bits of the tick difference that MeasureVideoSpeed measured.
uint16_t VideoSpeed;

void ResetAdapterState() {
  AdapterKind = 0;
  VideoSpeed = 0;
}

namespace {
constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;
// 0x1111 is 4369 bytes in, past the first 4096 bytes of the monochrome segment.
constexpr uint16_t kProbeOffset = 0x1111;
constexpr uint16_t kProbeValue = 0x0088;
constexpr uint8_t kMonochromeTextMode = 7;
constexpr uint16_t kHideCursor = 0x2000;
constexpr uint8_t kMode6 = 0x06;
constexpr uint8_t kMode10 = 0x10;
constexpr uint16_t kMonoCrtcPort = 0x3B4;
constexpr uint8_t kDisplayCombinationSupported = 0x1A;
constexpr uint16_t kHerculesStatusPort = 0x3BA;
constexpr uint8_t kHerculesRetraceBit = 0x80;
constexpr uint16_t kColourStatusPort = 0x3DA;
constexpr uint8_t kColourRetraceBit = 0x08;
constexpr uint8_t kTimingPasses = 8;
// 16,000 words cover 32,000 bytes of the colour segment in each of the eight passes.
constexpr uint16_t kTimingWords = 16000;

// Code page 437: 0xA0 is á.
const char kMdaRefusal[] =
    "MDA k\xA0rty\xA0val sajnos nem fut a Brass Lantern\r\n(Pepo/Vortex9 b\xA0nat\xA0ra)\r\n$";
}  // namespace

void RefuseMda() {
  // Only the monochrome text mode leads to the probe; any other mode returns at once.
  if (platform::PeekByte(bios::kDataSegment, bios::kVideoModeByte) != kMonochromeTextMode) return;
  // A Hercules card has memory above the MDA's 4 KB; a plain MDA does not keep the probe.
  const uint16_t saved = platform::PeekWord(kMonoSegment, kProbeOffset);
  platform::PokeWord(kMonoSegment, kProbeOffset, kProbeValue);
  // The old word is put back only when the probe held; on a refused card the program ends at this
  // point.
  if (platform::PeekWord(kMonoSegment, kProbeOffset) == kProbeValue) {
    platform::PokeWord(kMonoSegment, kProbeOffset, saved);
    return;
  }
  // The text ends in $, which DOS print-string output takes as its end.
  dos::PrintString(kMdaRefusal);
  dos::Terminate(kExitMdaRefused);
}

void DetectAdapter() {
  bios::SetCursorShape(kHideCursor);
  // Erases the waiting line under the title and scrolls the console text away.
  dos::DirectConsoleOutput('\r');
  // After the carriage return, 78 spaces overwrite the line, and 25 newlines then scroll a 25-line
  // console away.
  for (int i = 0; i < 78; ++i) dos::DirectConsoleOutput(' ');
  for (int i = 0; i < 25; ++i) dos::DirectConsoleOutput('\n');
  bios::SetVideoMode(kMode6);
  // After mode 6 is set, a CRTC base port of 0x3B4 in the BIOS data area marks a monochrome card,
  // which is taken as Hercules. The old INT 10h vector is kept in SavedInt10Vector.
  if (platform::PeekWord(bios::kDataSegment, bios::kCrtcBasePort) == kMonoCrtcPort) {
    const platform::FarPtr hook = platform::HandlerAddress(&HerculesModeHook);
    SavedInt10Vector = vectors::Swap(kVideoInterrupt, hook);
    AdapterKind = kAdapterHercules;
    return;
  }
  AdapterKind = kAdapterCga;
  bios::SetVideoMode(kMode10);
  // If the BIOS mode byte does not read back 0x10, mode 10h was not taken, and the kind stays CGA.
  if (platform::PeekByte(bios::kDataSegment, bios::kVideoModeByte) != kMode10) return;
  AdapterKind = kAdapterEga;
  // A return of 0x1A from the display combination call marks VGA; otherwise the card stays EGA.
  if (bios::ReadDisplayCombination() == kDisplayCombinationSupported) AdapterKind = kAdapterVga;
}

void WaitRetrace() {
  const bool hercules = AdapterKind == kAdapterHercules;
  const uint16_t port = hercules ? kHerculesStatusPort : kColourStatusPort;
  const uint8_t bit = hercules ? kHerculesRetraceBit : kColourRetraceBit;
  // Waits for the retrace bit to set and then to clear, so the call returns just as a retrace
  // ends. If it is called mid-retrace, the first loop passes at once and the second waits out that
  // retrace.
  while (!(platform::InPort(port) & bit)) {
  }
  while (platform::InPort(port) & bit) {
  }
}

void WaitFrames(uint16_t count) {
  // Returns after `count` retrace ends; a count of 0 returns at once.
  for (uint16_t i = 0; i < count; ++i) WaitRetrace();
}

Status MeasureVideoSpeed() {
  const uint32_t start = bios::ReadTickCount();
  for (uint8_t pass = 0; pass < kTimingPasses; ++pass) {
    for (uint16_t word = 0; word < kTimingWords; ++word) {
      // Offsets run from 0 to 31,998, two bytes a word.
      const uint16_t offset = static_cast<uint16_t>(word * 2);
      platform::PokeWord(kColourSegment, offset, platform::PeekWord(kColourSegment, offset));
      // Adding and subtracting 0: two more reads and writes that leave the screen as it was.
      platform::PokeWord(kColourSegment, 0, static_cast<uint16_t>(platform::PeekWord(kColourSegment, 0) + 0));
      platform::PokeWord(kColourSegment, 0, static_cast<uint16_t>(platform::PeekWord(kColourSegment, 0) - 0));
    }
  }
  const uint32_t end = bios::ReadTickCount();
  // The subtraction is unsigned 32-bit. If the tick count restarts between the reads, say start
  // 100 and end 3, the difference becomes 0xFFFFFF9F. Its high word is non-zero, which gives -25,
  // while VideoSpeed still keeps the low word.
  const uint32_t difference = end - start;
  VideoSpeed = static_cast<uint16_t>(difference);
  if (difference >> 16) return Status::Fail(kVideoSpeedFailed);
  return Status::Ok();
}

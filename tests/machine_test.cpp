// The virtual PC underneath the reader: program segment prefix, DOS files and console, the BIOS clock,
// interrupt dispatch through the vector table and hardware interrupt delivery.
#include <gtest/gtest.h>

#include "machine/bios_data_area.h"
#include "machine/machine.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/platform.h"
#include "tests/support/virtual_pc.h"

namespace {

using machine::Linear;
using machine::Machine;
using testing_support::VirtualPc;

// The PSP word at offset 2 is the top of memory in 16-byte paragraphs, 512 KB × 64 = 32768. The
// word at 0x2C is the environment segment.
TEST(Machine, ProgramSegmentPrefixAndEnvironment) {
  machine::MachineConfig config;
  config.memory_kb = 512;
  config.program_path = "C:\\MAG\\BL8.EXE";
  VirtualPc vpc(config);
  Machine& m = vpc.pc();
  const uint16_t psp = Machine::kPspSegment;
  EXPECT_EQ(m.InspectWord(Linear(psp, 2)), 512 * 64);
  const uint16_t env = m.InspectWord(Linear(psp, 0x2C));
  // The variables end with an empty string, then the word 1 and the path.
  std::string block = vpc.Bytes(env, 0, 64);
  // A double zero is the first empty string after the last variable.
  const size_t end = block.find(std::string("\0\0", 2));
  ASSERT_NE(end, std::string::npos);
  // The count word 1 comes next, then the path.
  EXPECT_EQ(block.substr(end + 2, 2), std::string("\x01\x00", 2));
  // 15 bytes are the 14 path characters plus the terminating zero.
  EXPECT_EQ(block.substr(end + 4, 15), std::string("C:\\MAG\\BL8.EXE\0", 15));
  uint16_t got_psp = 0;
  vpc.Run([&] { got_psp = dos::GetPsp(); });
  EXPECT_EQ(got_psp, psp);
}

TEST(Machine, DosFileServices) {
  const std::string path = testing_support::WriteTempFile("dos-files.bin", "0123456789");
  VirtualPc vpc;
  vpc.Run([&] {
    uint16_t handle = 0;
    // The length passed to ShareNear counts the terminating zero, as on the next line.
    ASSERT_FALSE(dos::OpenReadOnly(platform::ShareNear("/no/such\0", 9), handle));
    ASSERT_TRUE(dos::OpenReadOnly(platform::ShareNear(path.c_str(), static_cast<uint16_t>(path.size() + 1)), handle));
    uint32_t position = 0;
    // On a 10-byte file, 10 - 6 gives position 4.
    ASSERT_TRUE(dos::Seek(handle, dos::SeekOrigin::kEnd, -6, position));  // signed distance
    EXPECT_EQ(position, 4u);
    char buffer[16] = {};
    uint16_t got = 0;
    ASSERT_TRUE(dos::ReadNear(handle, buffer, 16, got));  // short read at the end
    EXPECT_EQ(got, 6);
    EXPECT_EQ(std::string(buffer, got), "456789");
    ASSERT_TRUE(dos::ReadNear(handle, buffer, 16, got));
    EXPECT_EQ(got, 0);  // end of file
    ASSERT_TRUE(dos::Seek(handle, dos::SeekOrigin::kStart, 2, position));
    // Bytes '2' and '3' land at FFFE and FFFF; '4' and '5' wrap to offsets 0000 and 0001 of the
    // same segment, not the next one.
    ASSERT_TRUE(dos::Read(handle, platform::FarPtr{0x3000, 0xFFFE}, 4, got));  // wraps in the segment
    EXPECT_EQ(platform::PeekByte(0x3000, 0xFFFE), '2');
    EXPECT_EQ(platform::PeekByte(0x3000, 0x0001), '5');
    // A position before the start of the file fails rather than clamping.
    EXPECT_FALSE(dos::Seek(handle, dos::SeekOrigin::kStart, -1, position));
    EXPECT_FALSE(dos::ReadNear(77, buffer, 1, got));  // not a handle
  });
}

// PrintString stops at '$'. Code-page bytes 0x82 and 0xB3 are mirrored to the console as UTF-8.
// Each screen cell is a character byte and attribute 7, and CR LF moves to the next row, 80 cells
// × 2 = 160 bytes on.
TEST(Machine, ConsoleWritesTheTextScreenAndMirrorsUtf8) {
  VirtualPc vpc;
  vpc.Run([] {
    dos::PrintString("A\x82\r\nB$");
    dos::DirectConsoleOutput(0xB3);
  });
  EXPECT_EQ(vpc.Console(), "Aé\r\nB│");
  EXPECT_EQ(vpc.Bytes(0xB800, 0, 4), "A\x07\x82\x07");
  EXPECT_EQ(vpc.Bytes(0xB800, 160, 4), "B\x07\xB3\x07");
}

TEST(Machine, BiosClockTicksAndWrapsAtMidnight) {
  machine::MachineConfig config;
  // Starting two ticks before midnight and advancing three gives kTicksPerDay + 1, which wraps to
  // 1.
  config.start_ticks = Machine::kTicksPerDay - 2;
  VirtualPc vpc(config);
  uint32_t before = 0, after = 0;
  vpc.Run([&] {
    before = bios::ReadTickCount();
    vpc.pc().Advance(3 * Machine::kNanosecondsPerTick);
    after = bios::ReadTickCount();
  });
  EXPECT_EQ(before, Machine::kTicksPerDay - 2);
  EXPECT_EQ(after, 1u);
}

TEST(Machine, FramesCountVerticalRetraces) {
  VirtualPc vpc;
  Machine& m = vpc.pc();
  std::vector<uint64_t> seen;
  m.SetFrameHook([&](uint64_t frame) { seen.push_back(frame); });
  // Three frame periods give three hook calls, numbered from 1.
  m.Advance(m.FramePeriodNs() * 3);
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(m.FrameNumber(), 3u);
}

// Shared by two tests, each of which resets it first.
int handler_calls = 0;
void CountingHandler(platform::Registers& r) {
  ++handler_calls;
  // Changing bx shows that a handler's register changes reach the caller.
  r.bx = 0x1234;
}

TEST(Machine, SoftwareInterruptsGoThroughTheVectorTable) {
  VirtualPc vpc;
  Machine& m = vpc.pc();
  handler_calls = 0;
  vpc.Run([&] {
    const platform::FarPtr ours = platform::HandlerAddress(&CountingHandler);
    EXPECT_EQ(ours.segment, platform::ProgramSegment());
    // Vector n is four bytes at 0000:n*4, offset first, then segment.
    platform::PokeWord(0, 0x60 * 4, ours.offset);
    platform::PokeWord(0, 0x60 * 4 + 2, ours.segment);
    platform::Registers r{};
    platform::SoftwareInterrupt(0x60, r);
    EXPECT_EQ(r.bx, 0x1234);
    // A vector pointing at no code returns at once.
    platform::PokeWord(0, 0x61 * 4 + 2, 0x7000);
    platform::Registers untouched{};
    platform::SoftwareInterrupt(0x61, untouched);
    EXPECT_EQ(untouched.bx, 0);
  });
  EXPECT_EQ(handler_calls, 1);
  // BIOS vectors such as 0x10 point into the ROM segment.
  EXPECT_EQ(m.Vector(0x10).segment, Machine::kRomSegment);
}

TEST(Machine, HardwareInterruptsWaitForTheFlagAndTheEndOfInterrupt) {
  VirtualPc vpc;
  Machine& m = vpc.pc();
  handler_calls = 0;
  // IRQ 1 is delivered through vector 0x09.
  m.SetVector(0x09, m.ProgramHandlerAddress(&CountingHandler));
  vpc.Run([&] {
    platform::DisableInterrupts();
    m.RaiseIrq(1);
    (void)platform::InPort(0x60);
    EXPECT_EQ(handler_calls, 0);  // interrupts are off
    platform::EnableInterrupts();
    // Enabling interrupts delivers the IRQ that was pending without a further access.
    EXPECT_EQ(handler_calls, 1);
    m.RaiseIrq(1);
    (void)platform::InPort(0x60);
    EXPECT_EQ(handler_calls, 1);  // the first one has not been acknowledged
    // The end of interrupt releases the second IRQ, which the next access then delivers.
    platform::OutPort(0x20, 0x20);
    (void)platform::InPort(0x60);
    EXPECT_EQ(handler_calls, 2);
  });
}

}  // namespace

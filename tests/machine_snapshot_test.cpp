// A machine put back to a snapshot runs as it did the first time from that point: the same frames, the
// same disk calls, the same console and exit status, whatever ran in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/headless/script_player.h"
#include "frontend/script.h"
#include "machine/machine.h"
#include "reader/program.h"
#include "tests/support/virtual_pc.h"

namespace {

struct RunTrace {
  int status = 0;
  std::string console;
  std::vector<uint64_t> frames;  // the card's content stamp at every frame
  uint32_t disk_calls = 0;
  bool operator==(const RunTrace&) const = default;
};

RunTrace RunScript(testing_support::VirtualPc& vpc, const std::string& script_text) {
  machine::Machine& pc = vpc.pc();
  frontend::ScriptPlayer player(pc, std::get<frontend::Script>(frontend::ParseScript(script_text, "s")), "");
  RunTrace trace;
  pc.SetFrameHook([&](uint64_t frame) {
    trace.frames.push_back(pc.Card().Stamp().memory ^ pc.Card().Stamp().changes * 31);
    player.OnFrame(frame);
  });
  player.Start();
  trace.status = vpc.Run([] { ProgramEntry(); });
  trace.console = vpc.Console();
  trace.disk_calls = pc.DosServices().DiskCalls(machine::DiskCall::Any);
  pc.SetFrameHook(nullptr);
  return trace;
}

// Opens the first article, then leaves it and quits; the other script only quits.
const char kOpenAndQuit[] =
    "wait 100\nmouse move 20 44\nwait 2\nmouse down\nwait 2\nmouse up\nwait 120\n"
    "mouse move 130 400\nwait 2\nmouse down\nwait 2\nmouse up\nwait 100\nkey down esc\nwait 5\n";
const char kQuit[] = "wait 100\nkey down esc\nwait 5\n";

TEST(MachineSnapshot, ARestoredMachineRunsAsTheFirstTime) {
  for (const char* adapter : {"vga", "ega", "cga", "hercules"}) {
    machine::MachineConfig config;
    config.adapter = adapter;
    config.program_path = BL8_SAMPLE_ISSUE;
    testing_support::VirtualPc vpc(config);
    vpc.TakeSnapshot();
    const RunTrace first = RunScript(vpc, kOpenAndQuit);
    ASSERT_EQ(first.status, 0) << adapter;
    vpc.Restore();
    const RunTrace other = RunScript(vpc, kQuit);
    ASSERT_EQ(other.status, 0) << adapter;
    EXPECT_NE(other.frames.size(), first.frames.size()) << adapter;
    vpc.Restore();
    EXPECT_TRUE(RunScript(vpc, kOpenAndQuit) == first) << adapter;
  }
}

// A snapshot taken with the issue open keeps the file and its position; a restore closes what was opened
// since and counts disk calls from the snapshot's count on.
TEST(MachineSnapshot, DosFilesAndCountsComeBack) {
  machine::MachineConfig config;
  config.program_path = BL8_SAMPLE_ISSUE;
  testing_support::VirtualPc vpc(config);
  const std::string path = BL8_SAMPLE_ISSUE;
  std::vector<uint8_t> first(8);
  std::vector<uint8_t> again(8);
  uint16_t handle = 0;
  auto dos = [&](uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t ds) {
    machine::Registers r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ds = ds;
    vpc.pc().Interrupt(0x21, r);
    return r;
  };
  for (size_t i = 0; i <= path.size(); ++i) vpc.pc().Ram()[0x20000 + i] = static_cast<uint8_t>(path.c_str()[i]);
  handle = dos(0x3D00, 0, 0, 0, 0x2000).ax;
  dos(0x4200, handle, 0, 100, 0);
  vpc.TakeSnapshot();
  const uint32_t calls = vpc.pc().DosServices().DiskCalls(machine::DiskCall::Any);
  dos(0x3F00, handle, 8, 0x100, 0x2000);
  for (int i = 0; i < 8; ++i) first[i] = vpc.pc().Ram()[0x20100 + i];
  const uint16_t second = dos(0x3D00, 0, 0, 0, 0x2000).ax;
  EXPECT_NE(second, handle);
  dos(0x3E00, handle, 0, 0, 0);  // closed after the snapshot: opened again by the restore
  vpc.Restore();
  EXPECT_EQ(vpc.pc().DosServices().DiskCalls(machine::DiskCall::Any), calls);
  dos(0x3F00, handle, 8, 0x100, 0x2000);
  for (int i = 0; i < 8; ++i) again[i] = vpc.pc().Ram()[0x20100 + i];
  EXPECT_EQ(again, first);
  EXPECT_TRUE(dos(0x3F00, second, 1, 0x100, 0x2000).carry());  // not open any more
}

}  // namespace

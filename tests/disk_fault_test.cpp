// The disk that fails on cue: how the option reads, and which call fails in which way, as the program
// and its INT 24h handler see it.
#include <gtest/gtest.h>

#include <cstdio>

#include "machine/disk_fault.h"
#include "machine/machine.h"
#include "platform/dos_services.h"
#include "platform/platform.h"
#include "tests/support/virtual_pc.h"

namespace {

using machine::DiskCall;
using machine::DiskFailure;
using machine::DiskFault;

TEST(DiskFault, ParsesTheCallTheKindAndTheWayOfFailing) {
  struct Case {
    const char* text;
    bool ok;
    DiskFault expected;
  } cases[] = {
      {"7", true, {7, DiskCall::Any, DiskFailure::Critical}},
      {"7:open", true, {7, DiskCall::Open, DiskFailure::Critical}},
      {"12:seek:error", true, {12, DiskCall::Seek, DiskFailure::Error}},
      {"1:read:critical", true, {1, DiskCall::Read, DiskFailure::Critical}},
      {"3:any:error", true, {3, DiskCall::Any, DiskFailure::Error}},
      {"4:error", true, {4, DiskCall::Any, DiskFailure::Error}},
      {"4294967295:read", true, {4294967295u, DiskCall::Read, DiskFailure::Critical}},
      {"", false, {}},
      {"0", false, {}},
      {"-1", false, {}},
      {"4294967296", false, {}},
      {"x", false, {}},
      {"3:", false, {}},
      {":read", false, {}},
      {"3:write", false, {}},
      {"3:READ", false, {}},
      {"3:error:read", false, {}},
      {"3:read:seek", false, {}},
      {"3:error:critical", false, {}},
      {"3:read:error:", false, {}},
      {"3:read:error:x", false, {}},
  };
  for (const Case& c : cases) {
    DiskFault fault{99, DiskCall::Seek, DiskFailure::Error};
    const DiskFault before = fault;
    EXPECT_EQ(machine::ParseDiskFault(c.text, fault), c.ok) << c.text;
    const DiskFault& want = c.ok ? c.expected : before;
    EXPECT_EQ(fault.call, want.call) << c.text;
    EXPECT_EQ(fault.kind, want.kind) << c.text;
    EXPECT_EQ(fault.failure, want.failure) << c.text;
    if (c.ok) {
      DiskFault again;
      ASSERT_TRUE(machine::ParseDiskFault(machine::DiskFaultText(fault), again)) << machine::DiskFaultText(fault);
      EXPECT_EQ(machine::DiskFaultText(again), machine::DiskFaultText(fault));
    }
  }
  EXPECT_EQ(machine::DiskFaultText({12, DiskCall::Seek, DiskFailure::Error}), "12:seek:error");
}

// One open, two seeks and three reads, in the order open, seek, read, seek, read, read; each call's
// outcome is a letter: o for success, C for a failure after INT 24h was asked, E for a plain failure.
struct CallRecord {
  std::string outcomes;
  std::string int24_ah;  // AH as INT 24h saw it, one hex pair per question
};

CallRecord RunCalls(const DiskFault& fault) {
  const std::string path = testing_support::WriteTempFile("disk-fault.bin", "0123456789");
  machine::MachineConfig config;
  config.fail_disk = fault;
  testing_support::VirtualPc vpc(config);
  CallRecord record;
  bool asked = false;
  // Answers "fail", as the reader's own handler does.
  vpc.pc().InstallRomHandler(0x24, 0x1490, [&](machine::Registers& r) {
    asked = true;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", r.ah());
    record.int24_ah += hex;
    r.set_al(3);
  });
  vpc.Run([&] {
    auto note = [&](bool ok) {
      record.outcomes += ok ? 'o' : asked ? 'C' : 'E';
      asked = false;
    };
    uint16_t handle = 0;
    const bool opened =
        dos::OpenReadOnly(platform::ShareNear(path.c_str(), static_cast<uint16_t>(path.size() + 1)), handle);
    note(opened);
    if (!opened) return;
    uint32_t position = 0;
    char buffer[4];
    uint16_t got = 0;
    note(dos::Seek(handle, dos::SeekOrigin::kStart, 2, position));
    note(dos::ReadNear(handle, buffer, 2, got));
    note(dos::Seek(handle, dos::SeekOrigin::kStart, 0, position));
    note(dos::ReadNear(handle, buffer, 2, got));
    note(dos::ReadNear(handle, buffer, 2, got));
  });
  return record;
}

TEST(DiskFault, FailsTheNthCallOfItsKindOnly) {
  struct Case {
    DiskFault fault;
    const char* outcomes;
    const char* int24_ah;
  } cases[] = {
      {{}, "oooooo", ""},
      {{1, DiskCall::Any, DiskFailure::Critical}, "C", "0c"},  // directory area, fail allowed
      {{1, DiskCall::Any, DiskFailure::Error}, "E", ""},
      {{2, DiskCall::Any, DiskFailure::Critical}, "oCoooo", "0e"},  // data area
      {{3, DiskCall::Any, DiskFailure::Error}, "ooEooo", ""},
      {{6, DiskCall::Any, DiskFailure::Critical}, "oooooC", "0e"},
      {{7, DiskCall::Any, DiskFailure::Critical}, "oooooo", ""},
      {{1, DiskCall::Open, DiskFailure::Critical}, "C", "0c"},
      {{2, DiskCall::Open, DiskFailure::Critical}, "oooooo", ""},
      {{2, DiskCall::Seek, DiskFailure::Critical}, "oooCoo", "0e"},
      {{2, DiskCall::Seek, DiskFailure::Error}, "oooEoo", ""},
      {{1, DiskCall::Read, DiskFailure::Critical}, "ooCooo", "0e"},
      {{3, DiskCall::Read, DiskFailure::Error}, "oooooE", ""},
      {{4, DiskCall::Read, DiskFailure::Critical}, "oooooo", ""},
  };
  for (const Case& c : cases) {
    const CallRecord record = RunCalls(c.fault);
    EXPECT_EQ(record.outcomes, c.outcomes) << machine::DiskFaultText(c.fault);
    EXPECT_EQ(record.int24_ah, c.int24_ah) << machine::DiskFaultText(c.fault);
  }
}

// The error codes the failed calls leave in AX, as DOS gives them: 53h after INT 24h said "fail",
// 5 (access denied) for the plain error.
TEST(DiskFault, FailedCallsCarryDosErrorCodes) {
  const std::string path = testing_support::WriteTempFile("disk-fault-codes.bin", "0123456789");
  for (const DiskFailure failure : {DiskFailure::Critical, DiskFailure::Error}) {
    machine::MachineConfig config;
    config.fail_disk = {2, DiskCall::Read, failure};
    testing_support::VirtualPc vpc(config);
    vpc.Run([&] {
      uint16_t handle = 0;
      ASSERT_TRUE(dos::OpenReadOnly(platform::ShareNear(path.c_str(), static_cast<uint16_t>(path.size() + 1)), handle));
      for (int read = 1; read <= 3; ++read) {
        platform::Registers r{};
        r.ax = 0x3F00;
        r.bx = handle;
        r.cx = 1;
        const platform::FarPtr into = platform::ReserveNear(nullptr, 1);
        r.ds = into.segment;
        r.dx = into.offset;
        platform::SoftwareInterrupt(0x21, r);
        if (read == 2) {
          EXPECT_TRUE(r.carry());
          EXPECT_EQ(r.ax, failure == DiskFailure::Critical ? 0x53 : 0x05);
        } else {
          EXPECT_FALSE(r.carry());
          EXPECT_EQ(r.ax, 1);
        }
      }
    });
    EXPECT_EQ(vpc.pc().DosServices().DiskCalls(DiskCall::Read), 3u);
    EXPECT_EQ(vpc.pc().DosServices().DiskCalls(DiskCall::Open), 1u);
    EXPECT_EQ(vpc.pc().DosServices().DiskCalls(DiskCall::Any), 4u);
  }
}

}  // namespace

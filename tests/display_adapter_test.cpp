// The reader's display operations on every adapter: the MDA refusal, the adapter classes, the Hercules
// video hook, the retrace waits, the speed measurement and the restoring of the video mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "reader/title_text.h"
#include "display/adapter.h"
#include "display/hercules.h"
#include "display/video_mode.h"
#include "frontend/trace_writer.h"
#include "machine/bios_data_area.h"
#include "machine/machine.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/host/host_platform.h"
#include "platform/platform.h"
#include "tests/support/virtual_pc.h"

namespace {

using machine::Linear;
using machine::Machine;
using testing_support::VirtualPc;

machine::MachineConfig Config(const std::string& adapter,
                              machine::MachineProfile profile = machine::kFastProfile) {
  machine::MachineConfig config;
  config.adapter = adapter;
  config.profile = profile;
  return config;
}

uint8_t ModeByte(const Machine& m) {
  return m.InspectByte(Linear(machine::bda::kSegment, machine::bda::kVideoMode));
}
uint16_t CrtcPortWord(const Machine& m) {
  return m.InspectWord(Linear(machine::bda::kSegment, machine::bda::kCrtcBasePort));
}

std::string VectorText(const Machine& m, uint8_t number) {
  char text[16];
  const machine::FarPtr v = m.Vector(number);
  std::snprintf(text, sizeof text, "%04x:%04x", v.segment, v.offset);
  return text;
}

// The vector table and the BIOS data area, apart from the cursor positions that console output moves.
std::string LowMemory(const VirtualPc& vpc) {
  return vpc.Bytes(0, 0, 0x450) + vpc.Bytes(0, 0x460, 0xA0);
}
std::string CardMemory(const VirtualPc& vpc, uint16_t segment, uint32_t size) {
  std::string out;
  for (uint32_t at = 0; at < size; at += 0x8000)
    out += vpc.Bytes(static_cast<uint16_t>(segment + at / 16), 0, 0x8000);
  return out.substr(0, size);
}

uint32_t RenderedCrc(Machine& m) {
  machine::Frame frame;
  m.Card().Render(frame);
  return frontend::FrameCrc(frame);
}

TEST(RefuseMda, OnlyAPlainMdaIsRefused) {
  const std::string refusal = "MDA kártyával sajnos nem fut a Brass Lantern\r\n(Pepo/Vortex9 bánatára)\r\n";
  struct Case {
    const char* adapter;
    int status;
    const char* console;
    uint16_t probe_word;  // B000:1111 afterwards
  } cases[] = {
      // Nothing answers above the MDA's 4 KB: the probe reads back 0xFFFF and nothing was written.
      {"mda", kExitMdaRefused, refusal.c_str(), 0xFFFF},
      // The Hercules card keeps the probe; its old value is put back.
      {"hercules", Machine::kReturned, "", 0xBEEF},
  };
  for (const Case& c : cases) {
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    m.Write16(Linear(0xB000, 0x1111), 0xBEEF);
    const std::string low = LowMemory(vpc);
    EXPECT_EQ(vpc.Run([] { RefuseMda(); }), c.status) << c.adapter;
    EXPECT_EQ(vpc.Console(), c.console) << c.adapter;
    EXPECT_EQ(m.InspectWord(Linear(0xB000, 0x1111)), c.probe_word) << c.adapter;
    // No vector changed, no mode set, the data area as it was.
    EXPECT_EQ(LowMemory(vpc), low) << c.adapter;
    EXPECT_EQ(ModeByte(m), 7) << c.adapter;
  }
}

TEST(RefuseMda, NoProbeOutsideMode7) {
  for (const char* adapter : {"vga", "ega", "cga"}) {
    VirtualPc vpc(Config(adapter));
    const uint64_t before = vpc.pc().Now();
    EXPECT_EQ(vpc.Run([] { RefuseMda(); }), Machine::kReturned) << adapter;
    // Screen memory costs time to touch; the clock shows it was not touched.
    EXPECT_EQ(vpc.pc().Now(), before) << adapter;
  }
}

int foreign_calls = 0;

// Another program's INT 10h filter that hides the display combination call from the BIOS behind it, as an
// EGA's BIOS would not know it.
void PlantFilterWithoutDisplayCombination(Machine& m) {
  const machine::FarPtr bios = m.Vector(0x10);
  const machine::FarPtr filter{0x9000, 0x0100};
  m.PlaceHandler(filter, [&m, bios](platform::Registers& r) {
    ++foreign_calls;
    if (r.ax == 0x1A00) return;
    m.CallHandler(bios, r);
  });
  m.SetVector(0x10, filter);
}

TEST(DetectAdapter, ClassifiesEveryAdapter) {
  struct Case {
    const char* adapter;
    bool hide_display_combination;
    uint8_t kind;
    uint8_t mode;  // what DetectAdapter leaves behind
    uint16_t crtc_port;
    bool hooked;
  } cases[] = {
      {"hercules", false, kAdapterHercules, 7, 0x3B4, true}, {"cga", false, kAdapterCga, 0x06, 0x3D4, false},
      {"ega", false, kAdapterEga, 0x10, 0x3D4, false},       {"vga", false, kAdapterVga, 0x10, 0x3D4, false},
      {"vga", true, kAdapterEga, 0x10, 0x3D4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + (c.hide_display_combination ? " without 1A00h" : ""));
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    if (c.hide_display_combination) PlantFilterWithoutDisplayCombination(m);
    const std::string before = VectorText(m, 0x10);
    EXPECT_EQ(vpc.Run([] { DetectAdapter(); }), Machine::kReturned);
    EXPECT_EQ(AdapterKind, c.kind);
    EXPECT_EQ(ModeByte(m), c.mode);
    EXPECT_EQ(CrtcPortWord(m), c.crtc_port);
    EXPECT_EQ(m.InspectWord(Linear(machine::bda::kSegment, machine::bda::kCursorShape)), 0x2000);
    EXPECT_EQ(vpc.Console(), "\r" + std::string(78, ' ') + std::string(25, '\n'));
    if (c.hooked) {
      EXPECT_EQ(m.Vector(0x10).segment, platform::ProgramSegment());
      EXPECT_EQ(m.Vector(0x10).offset, platform::HandlerAddress(&HerculesModeHook).offset);
      EXPECT_EQ(SavedInt10Vector.segment, 0xF000);
      EXPECT_EQ(SavedInt10Vector.offset, 0xF065);
    } else {
      EXPECT_EQ(VectorText(m, 0x10), before);
    }
  }
}

// A Hercules machine after DetectAdapter, the card's memory filled with a pattern.
class HerculesHook : public ::testing::Test {
 protected:
  void SetUp() override {
    vpc_.Run([] {
      DetectAdapter();
      platform::OutPort(0x3BF, 0x03);
      for (uint32_t i = 0; i < 0x10000; i += 2) platform::PokeWord(0xB000, static_cast<uint16_t>(i), 0xA55A);
      platform::OutPort(0x3BF, 0x00);
    });
  }

  VirtualPc vpc_{Config("hercules")};
};

TEST_F(HerculesHook, Mode6GivesTheClearedGraphicsScreenAtB800) {
  Machine& m = vpc_.pc();
  platform::Registers r{};
  vpc_.Run([&] {
    r.ax = 0x0006;
    r.bx = 0x1234;
    r.cx = 0x5678;
    r.dx = 0x9ABC;
    r.si = 0x1111;
    r.di = 0x2222;
    r.es = 0x3333;
    platform::SoftwareInterrupt(0x10, r);
  });
  EXPECT_EQ(r.ax, 0x0006);
  EXPECT_EQ(r.bx, 0x1234);
  EXPECT_EQ(r.cx, 0x5678);
  EXPECT_EQ(r.dx, 0x9ABC);
  EXPECT_EQ(r.si, 0x1111);
  EXPECT_EQ(r.di, 0x2222);
  EXPECT_EQ(r.es, 0x3333);
  EXPECT_EQ(ModeByte(m), 6);
  EXPECT_EQ(CardMemory(vpc_, 0xB000, 0x10000), std::string(0x10000, '\0'));
  machine::Frame frame;
  m.Card().Render(frame);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 200);
  // The page at B800 is the one shown, in the two-bank layout of mode 6: line 1 starts at B800:2000.
  vpc_.Run([] {
    platform::PokeByte(0xB000, 0x0000, 0xFF);
    platform::PokeByte(0xB800, 0x2000, 0x80);
  });
  m.Card().Render(frame);
  EXPECT_EQ(frame.rgba[0], 0);                // line 0: B000 is not shown
  EXPECT_NE(frame.rgba[640 * 4 + 1], 0);      // line 1, pixel 0: lit
  EXPECT_EQ(frame.rgba[640 * 4 + 4 + 1], 0);  // line 1, pixel 1: dark
}

TEST_F(HerculesHook, OtherCallsBehaveAsWithoutTheHook) {
  // The same machine with the hook taken out again.
  VirtualPc plain(Config("hercules"));
  plain.Run([] {
    DetectAdapter();
    platform::OutPort(0x3BF, 0x03);
    for (uint32_t i = 0; i < 0x10000; i += 2) platform::PokeWord(0xB000, static_cast<uint16_t>(i), 0xA55A);
    platform::OutPort(0x3BF, 0x00);
  });
  plain.pc().SetVector(0x10, machine::FarPtr{SavedInt10Vector.segment, SavedInt10Vector.offset});
  ASSERT_EQ(vpc_.pc().Vector(0x10).segment, platform::ProgramSegment());

  const std::vector<uint16_t> calls = {0x0007, 0x0E41, 0x0E0D, 0x0E0A, 0x0E42, 0x0F00, 0x0E43};
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i));
    platform::Registers hooked{}, direct{};
    hooked.ax = direct.ax = calls[i];
    hooked.bx = direct.bx = 0x0007;
    platform::host::Bind(&vpc_.pc());
    vpc_.Run([&] { platform::SoftwareInterrupt(0x10, hooked); });
    platform::host::Bind(&plain.pc());
    plain.Run([&] { platform::SoftwareInterrupt(0x10, direct); });
    EXPECT_EQ(hooked.ax, direct.ax);
    EXPECT_EQ(hooked.bx, direct.bx);
    EXPECT_EQ(CardMemory(vpc_, 0xB000, 0x10000), CardMemory(plain, 0xB000, 0x10000));
    EXPECT_EQ(vpc_.Bytes(0x40, 0, 0x100), plain.Bytes(0x40, 0, 0x100));
    EXPECT_EQ(RenderedCrc(vpc_.pc()), RenderedCrc(plain.pc()));
  }
  platform::host::Bind(&vpc_.pc());
}

TEST(ProgramHercules, ShowsTheLayoutOfEachTable) {
  struct Case {
    const uint8_t* table;
    int height;
    int banks;
  } cases[] = {{CrtcTable200, 200, 2}, {CrtcTable258, 258, 3}};
  for (const Case& c : cases) {
    VirtualPc vpc(Config("hercules"));
    vpc.Run([&] {
      ProgramHercules(c.table);
      // Line y lies at B800:(y mod banks) x 8192 + (y div banks) x 80: mark the first pixel of every line.
      for (int y = 0; y < c.height; ++y) {
        platform::PokeByte(0xB800, static_cast<uint16_t>((y % c.banks) * 8192 + (y / c.banks) * 80), 0x80);
      }
    });
    machine::Frame frame;
    vpc.pc().Card().Render(frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, c.height);
    for (int y = 0; y < c.height; ++y) {
      ASSERT_NE(frame.rgba[static_cast<size_t>(y) * 640 * 4 + 1], 0) << "line " << y;
      ASSERT_EQ(frame.rgba[static_cast<size_t>(y) * 640 * 4 + 5], 0) << "line " << y;
    }
  }
}

TEST(RestoreVideo, PutsTheVectorBackOnlyWhileItIsOurs) {
  struct Case {
    const char* adapter;
    bool foreign;
    const char* vector;  // INT 10h afterwards
    uint8_t mode;
  } cases[] = {
      {"hercules", false, "f000:f065", 7},
      {"hercules", true, "9000:0100", 7},
      {"vga", false, "f000:f065", 3},
      {"cga", false, "f000:f065", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + (c.foreign ? " with a foreign hook" : ""));
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    foreign_calls = 0;
    vpc.Run([] {
      SaveBiosMode();
      DetectAdapter();
    });
    if (c.foreign) {
      // Another program hooks INT 10h after us and passes every call on to our hook.
      const machine::FarPtr ours = m.Vector(0x10);
      m.PlaceHandler(machine::FarPtr{0x9000, 0x0100}, [&m, ours](platform::Registers& r) {
        ++foreign_calls;
        m.CallHandler(ours, r);
      });
      m.SetVector(0x10, machine::FarPtr{0x9000, 0x0100});
    }
    vpc.Run([] { RestoreVideo(); });
    EXPECT_EQ(VectorText(m, 0x10), c.vector);
    EXPECT_EQ(ModeByte(m), c.mode);
    EXPECT_EQ(foreign_calls, c.foreign ? 1 : 0);
    machine::Frame frame;
    m.Card().Render(frame);
    EXPECT_EQ(frame.height, c.adapter == std::string("vga")   ? 400
                            : c.adapter == std::string("cga") ? 200
                                                              : 350);
  }
}

TEST(WaitRetrace, ReturnsAtTheEndOfEachRetrace) {
  for (const char* adapter : {"hercules", "cga", "ega", "vga"}) {
    SCOPED_TRACE(adapter);
    VirtualPc vpc(Config(adapter));
    Machine& m = vpc.pc();
    vpc.Run([] { DetectAdapter(); });
    const uint64_t first = m.FrameNumber();
    vpc.Run([] { WaitFrames(20); });
    EXPECT_EQ(m.FrameNumber(), first + 20);
    // Right at the edge: the retrace has just ended, the frame's picture time begins.
    EXPECT_FALSE(m.InRetrace());
    EXPECT_EQ(m.Now() % m.FramePeriodNs(), 0u);
  }
}

TEST(MeasureVideoSpeed, ProfilesGiveTheSpeedsOfTheirMachines) {
  // Below 17 ticks the page turns slide, from 17 on they wipe.
  struct Case {
    machine::MachineProfile profile;
    uint16_t ticks;
  } cases[] = {{machine::kFastProfile, 1}, {machine::kAtProfile, 11}, {machine::kXtProfile, 27}};
  for (const Case& c : cases) {
    for (const char* adapter : {"hercules", "cga", "ega", "vga"}) {
      SCOPED_TRACE(std::string(c.profile.name) + " " + adapter);
      VirtualPc vpc(Config(adapter, c.profile));
      Status result = Status::Fail(0);
      vpc.Run([&] {
        dos::PrintString(TitleText);
        result = MeasureVideoSpeed();
      });
      EXPECT_TRUE(result.ok());
      EXPECT_EQ(VideoSpeed, c.ticks);
    }
  }
}

TEST(MeasureVideoSpeed, LeavesTheScreenAsItWas) {
  for (const char* adapter : {"hercules", "cga", "ega", "vga"}) {
    SCOPED_TRACE(adapter);
    VirtualPc vpc(Config(adapter));
    vpc.Run([] { dos::PrintString(TitleText); });
    const std::string mono = CardMemory(vpc, 0xB000, 0x8000);
    const std::string colour = CardMemory(vpc, 0xB800, 0x8000);
    const uint32_t crc = RenderedCrc(vpc.pc());
    vpc.Run([] { (void)MeasureVideoSpeed(); });
    EXPECT_EQ(CardMemory(vpc, 0xB000, 0x8000), mono);
    EXPECT_EQ(CardMemory(vpc, 0xB800, 0x8000), colour);
    // The cursor blinks meanwhile; at the same blink phase the picture is the same.
    while (vpc.pc().Card().Stamp().blink % 2 != 0) vpc.pc().Advance(vpc.pc().FramePeriodNs());
    EXPECT_EQ(RenderedCrc(vpc.pc()), crc);
  }
}

TEST(MeasureVideoSpeed, AcrossMidnightFailsAndKeepsTheLowWord) {
  machine::MachineConfig config = Config("vga");
  config.start_ticks = Machine::kTicksPerDay - 1;
  VirtualPc vpc(config);
  Status result = Status::Ok();
  vpc.Run([&] { result = MeasureVideoSpeed(); });
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(result.code, kVideoSpeedFailed);
  // Started at 0x1800AF, ended at 0 after the count restarted at midnight: 0 - 0x1800AF = 0xFFE7FF51.
  EXPECT_EQ(vpc.pc().InspectWord(Linear(machine::bda::kSegment, machine::bda::kTickCount)), 0);
  EXPECT_EQ(VideoSpeed, 0xFF51);
}

}  // namespace

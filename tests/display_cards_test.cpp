// The virtual display cards as a program finds them: BIOS modes and data area, memory windows, ports,
// planes, palettes and what each card shows.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "display/hercules.h"
#include "frontend/frame_crc.h"
#include "frontend/trace_writer.h"
#include "machine/ega_card.h"
#include "machine/bios_data_area.h"
#include "machine/machine.h"
#include "platform/bios_services.h"
#include "platform/platform.h"
#include "tests/support/virtual_pc.h"

namespace {

using machine::Linear;
using machine::Machine;
using testing_support::VirtualPc;

machine::MachineConfig Config(const std::string& adapter) {
  machine::MachineConfig config;
  config.adapter = adapter;
  return config;
}

uint8_t ModeByte(const Machine& m) {
  return m.InspectByte(Linear(machine::bda::kSegment, machine::bda::kVideoMode));
}

machine::Frame Render(Machine& m) {
  machine::Frame frame;
  m.Card().Render(frame);
  return frame;
}

uint32_t Pixel(const machine::Frame& f, int x, int y) {
  const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
  return static_cast<uint32_t>((p[0] << 16) | (p[1] << 8) | p[2]);
}

void SetMode(VirtualPc& vpc, uint8_t mode) {
  vpc.Run([mode] { bios::SetVideoMode(mode); });
}

TEST(DisplayCards, PowerOnState) {
  struct Case {
    const char* adapter;
    uint8_t mode;
    uint16_t crtc_port;
    uint16_t equipment_video;  // bits 4-5 of the equipment word
    int width, height, present_width, present_height;
    double refresh;
  } cases[] = {
      {"vga", 3, 0x3D4, 0x20, 640, 400, 640, 480, 70}, {"ega", 3, 0x3D4, 0x20, 640, 350, 640, 480, 60},
      {"cga", 3, 0x3D4, 0x20, 640, 200, 640, 480, 60}, {"hercules", 7, 0x3B4, 0x30, 640, 350, 640, 480, 50},
      {"mda", 7, 0x3B4, 0x30, 640, 350, 640, 480, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    EXPECT_EQ(m.Card().Name(), c.adapter);
    EXPECT_EQ(ModeByte(m), c.mode);
    EXPECT_EQ(m.InspectWord(Linear(machine::bda::kSegment, machine::bda::kCrtcBasePort)), c.crtc_port);
    EXPECT_EQ(m.InspectWord(Linear(machine::bda::kSegment, machine::bda::kEquipment)) & 0x30,
              c.equipment_video);
    EXPECT_EQ(m.Card().RefreshHz(), c.refresh);
    const machine::Frame f = Render(m);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(f.present_width, c.present_width);
    EXPECT_EQ(f.present_height, c.present_height);
    EXPECT_EQ(f.rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
    // The text memory holds blanks with attribute 7.
    const uint16_t text = c.mode == 7 ? 0xB000 : 0xB800;
    EXPECT_EQ(vpc.Bytes(text, 0, 4), std::string(" \x07 \x07"));
  }
}

// The stamp tells a front end whether its last frame still stands: it must move on whenever the memory
// differs from what it was at the previous stamp, and may stay when writes put everything back.
TEST(DisplayCards, StampFollowsTheMemorysContent) {
  struct Case {
    const char* adapter;
    uint8_t mode;     // a mode that clears the memory
    uint32_t linear;  // a cell shown in that mode
  } cases[] = {
      {"vga", 0x13, 0xA0000 + 320 * 100}, {"ega", 0x0D, 0xA0000 + 40 * 100}, {"ega", 3, 0xB8000 + 160},
      {"cga", 6, 0xB8000 + 0x2000}, {"hercules", 7, 0xB0000 + 160}, {"mda", 7, 0xB0000 + 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    machine::VideoCard& card = m.Card();
    SetMode(vpc, c.mode);
    const uint8_t blank = m.InspectByte(c.linear);
    const machine::DisplayStamp at_start = card.Stamp();
    EXPECT_EQ(card.Stamp(), at_start) << "no write";

    m.Write8(c.linear, 0x5A);
    m.Write8(c.linear + 1, 0x5A);
    m.Write8(c.linear, blank);
    EXPECT_NE(card.Stamp(), at_start) << "one cell still differs";
    const machine::DisplayStamp changed = card.Stamp();
    m.Write8(c.linear + 1, blank);
    m.Write8(c.linear + 1, 0x5A);
    EXPECT_EQ(card.Stamp(), changed) << "written and put back, as the pointer is";

    // A mode set clears the memory in bulk; the cell written back afterwards still differs from the
    // cleared memory the previous stamp saw.
    SetMode(vpc, c.mode);
    const machine::DisplayStamp cleared = card.Stamp();
    EXPECT_NE(cleared, changed);
    m.Write8(c.linear + 1, 0x5A);
    EXPECT_NE(card.Stamp(), cleared) << "a write after the bulk clear";

    // A block store reaches the stamp too.
    const machine::DisplayStamp before_block = card.Stamp();
    const std::vector<uint8_t> row(40, 0xC3);
    m.WriteVideoBlock(c.linear + 64, row.data(), static_cast<uint32_t>(row.size()));
    EXPECT_NE(card.Stamp(), before_block) << "a block";
  }
}

// A front end draws again only what changed since its last frame: that must give the frame drawn whole,
// in every mode of every card, after random bytes, words, blocks and fills (on EGA and VGA through the
// write modes, set/reset, rotation and bit mask), a cell written and put back, register changes, a
// stamp the front end skipped, and blinking; also in a picture taller than the lines a render keeps
// track of. Every pixel that changed lies where the render says it drew, and the trace's checksum of the
// frame drawn in part is zlib's over the whole frame.
TEST(DisplayCards, DrawingOnlyTheChangesGivesTheWholeFrame) {
  struct Case {
    const char* adapter;
    uint8_t mode;
    const char* variant;  // "" the BIOS mode as it is; else what the registers make of it
    uint32_t window;      // the memory the mode shows, for the writes
    uint32_t size;
  } cases[] = {
      {"vga", 0x03, "", 0xB8000, 0x8000},  {"vga", 0x06, "", 0xB8000, 0x8000},
      {"vga", 0x0D, "", 0xA0000, 0x10000}, {"vga", 0x0E, "", 0xA0000, 0x10000},
      {"vga", 0x10, "", 0xA0000, 0x10000}, {"vga", 0x13, "", 0xA0000, 0x10000},
      {"ega", 0x03, "", 0xB8000, 0x8000},  {"ega", 0x06, "", 0xB8000, 0x8000},
      {"ega", 0x06, "four planes", 0xB8000, 0x8000},
      {"ega", 0x0D, "", 0xA0000, 0x10000}, {"ega", 0x0E, "", 0xA0000, 0x10000},
      {"ega", 0x10, "", 0xA0000, 0x10000}, {"cga", 0x03, "", 0xB8000, 0x8000},
      {"cga", 0x06, "", 0xB8000, 0x8000},  {"cga", 0x06, "320 dots", 0xB8000, 0x8000},
      {"cga", 0x06, "560 lines", 0xB8000, 0x8000},
      {"mda", 0x07, "", 0xB0000, 0x1000},  {"hercules", 0x07, "", 0xB0000, 0x1000},
      {"hercules", 0x07, "720x348", 0xB0000, 0x8000}, {"hercules", 0x07, "second page", 0xB8000, 0x8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode) + " " + c.variant);
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    machine::VideoCard& card = m.Card();
    SetMode(vpc, c.mode);
    const std::string variant = c.variant;
    const bool mono = std::string(c.adapter) == "mda" || std::string(c.adapter) == "hercules";
    const uint16_t crtc = mono ? 0x3B4 : 0x3D4;
    const bool ega = std::string(c.adapter) == "ega" || std::string(c.adapter) == "vga";
    const bool alu = ega && (c.mode == 0x06 || c.mode == 0x0D || c.mode == 0x0E || c.mode == 0x10);
    if (variant == "320 dots") {
      m.OutPort(0x3D8, 0x0A);
      m.OutPort(0x3D9, 0x30);
    } else if (variant == "560 lines") {
      // Taller than the lines a render keeps track of: every line is looked at.
      m.OutPort(0x3D4, 6);
      m.OutPort(0x3D5, 70);
      m.OutPort(0x3D4, 9);
      m.OutPort(0x3D5, 7);
    } else if (variant == "four planes") {
      m.InPort(0x3DA);
      m.OutPort(0x3C0, 0x12);
      m.OutPort(0x3C0, 0x0F);
    } else if (variant == "720x348" || variant == "second page") {
      const uint8_t registers[] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
      m.OutPort(0x3BF, 0x03);
      for (uint8_t r = 0; r < sizeof registers; ++r) {
        m.OutPort(0x3B4, r);
        m.OutPort(0x3B5, registers[r]);
      }
      m.OutPort(0x3B8, variant == "second page" ? 0x8A : 0x0A);
    }
    auto out_indexed = [&m](uint16_t port, uint8_t index, uint8_t value) {
      m.OutPort(port, index);
      m.OutPort(static_cast<uint16_t>(port + 1), value);
    };
    auto in_indexed = [&m](uint16_t port, uint8_t index) {
      m.OutPort(port, index);
      return m.InPort(static_cast<uint16_t>(port + 1));
    };

    std::mt19937 random(1234);
    auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    auto write_something = [&] {
      const uint32_t at = c.window + below(c.size);
      const uint32_t room = c.window + c.size - at;
      const uint8_t value = static_cast<uint8_t>(random());
      switch (below(6)) {
        case 0:
          m.Write8(at, value);
          break;
        case 1:
          if (room >= 2) m.Write16(at, static_cast<uint16_t>(random()));
          break;
        case 2: {
          std::vector<uint8_t> bytes(std::min<uint32_t>(room, 1 + below(300)));
          for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
          m.WriteVideoBlock(at, bytes.data(), static_cast<uint32_t>(bytes.size()));
          break;
        }
        case 3:
          m.FillVideoBlock(at, value, std::min<uint32_t>(room, 1 + below(700)));
          break;
        case 4: {  // as the pointer: written and put back
          const uint8_t was = m.InspectByte(at);
          m.Write8(at, value);
          m.Write8(at, was);
          break;
        }
        default:  // a short column of bytes, one a line, as a pointer drawn on a one-bit screen
          for (uint32_t line = 0; line < 16; ++line) {
            const uint32_t a = c.window + (at - c.window + line * (line % 2 ? 0x2000 : 80)) % c.size;
            m.Write8(a, value);
          }
          break;
      }
    };
    auto write_through_the_alu = [&] {
      const uint8_t saved_mode = in_indexed(0x3CE, 5), saved_mask = in_indexed(0x3CE, 8);
      const uint8_t saved_map = in_indexed(0x3C4, 2);
      out_indexed(0x3CE, 5, static_cast<uint8_t>(below(3)));
      out_indexed(0x3CE, 8, static_cast<uint8_t>(random()));
      out_indexed(0x3CE, 3, static_cast<uint8_t>(below(32)));
      out_indexed(0x3CE, 1, static_cast<uint8_t>(below(16)));
      out_indexed(0x3CE, 0, static_cast<uint8_t>(below(16)));
      out_indexed(0x3C4, 2, static_cast<uint8_t>(below(16)));
      m.Read8(c.window + below(c.size));  // the latches
      write_something();
      out_indexed(0x3CE, 5, saved_mode);
      out_indexed(0x3CE, 8, saved_mask);
      out_indexed(0x3CE, 3, 0);
      out_indexed(0x3CE, 1, 0);
      out_indexed(0x3C4, 2, saved_map);
    };
    auto change_a_register = [&] {
      if (below(2) == 0) {
        // The start address, now and then near the end of the memory so that the screen wraps.
        const uint16_t start = below(3) == 0 ? static_cast<uint16_t>(0x3FFF - below(64)) : static_cast<uint16_t>(below(200));
        out_indexed(crtc, 12, static_cast<uint8_t>(start >> 8));
        out_indexed(crtc, 13, static_cast<uint8_t>(start));
      } else if (ega) {
        m.InPort(0x3DA);
        m.OutPort(0x3C0, static_cast<uint8_t>(below(16)));
        m.OutPort(0x3C0, static_cast<uint8_t>(below(64)));
      } else if (!mono) {
        m.OutPort(0x3D9, static_cast<uint8_t>(random()));
      } else {
        out_indexed(crtc, 10, static_cast<uint8_t>(below(16)));  // the cursor's first line
      }
    };

    frontend::FrameCrcTracker tracker;
    machine::Frame& frame = tracker.Next();
    card.Render(frame);
    if (variant == "560 lines") {
      ASSERT_EQ(frame.height, 560);
    }
    machine::DisplayStamp shown = card.Stamp();
    tracker.Update();
    for (int round = 0; round < 80; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      const uint32_t writes = round % 20 == 19 ? 60 : 1 + below(4);
      for (uint32_t i = 0; i < writes; ++i) {
        if (alu && below(3) == 0) write_through_the_alu();
        else write_something();
      }
      if (below(6) == 0) change_a_register();
      if (below(5) == 0) {
        card.Stamp();  // a stamp this front end does not draw
        write_something();
      }
      if (below(10) == 0) m.Advance(m.FramePeriodNs() * 8);  // the cursor and the characters blink
      const machine::DisplayStamp stamp = card.Stamp();
      const std::vector<uint8_t> before = frame.rgba;
      card.RenderChanges(frame, shown);
      shown = stamp;
      const machine::Frame whole = Render(m);
      ASSERT_EQ(frame.width, whole.width);
      ASSERT_EQ(frame.height, whole.height);
      ASSERT_TRUE(frame.rgba == whole.rgba);
      if (before.size() == frame.rgba.size()) {
        for (int y = 0; y < frame.height; ++y) {
          const machine::LineSpan drawn = frame.drawn[static_cast<size_t>(y)];
          for (int x = 0; x < frame.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * frame.width + x) * 4;
            if (std::memcmp(&before[at], &frame.rgba[at], 4) == 0) continue;
            ASSERT_TRUE(x >= drawn.first && x < drawn.end) << "pixel " << x << "," << y << " changed outside "
                                                          << drawn.first << "-" << drawn.end;
          }
        }
      }
      ASSERT_EQ(tracker.Update(), frontend::FrameCrc(whole));
    }
  }
}

// The BIOS teletype at the bottom row scrolls the text up a row and blanks the last one, on every card.
TEST(DisplayCards, TeletypeScrollsTheTextScreen) {
  for (const char* adapter : {"vga", "ega", "cga", "hercules", "mda"}) {
    SCOPED_TRACE(adapter);
    VirtualPc vpc(Config(adapter));
    Machine& m = vpc.pc();
    const uint16_t text = ModeByte(m) == 7 ? 0xB000 : 0xB800;
    machine::VideoCard& card = m.Card();
    // Lines "A0".."Z0" one a row: the 26th scrolls the first away, and the last line feed once more.
    for (char line = 'A'; line <= 'Z'; ++line) {
      card.Teletype(static_cast<uint8_t>(line));
      card.Teletype('0');
      card.Teletype('\r');
      card.Teletype('\n');
    }
    EXPECT_EQ(vpc.Bytes(text, 0, 4), std::string("C\x07" "0\x07"));
    EXPECT_EQ(vpc.Bytes(text, 23 * 160, 4), std::string("Z\x07" "0\x07"));
    std::string blank_row;
    for (int i = 0; i < 80; ++i) blank_row += " \x07";
    EXPECT_EQ(vpc.Bytes(text, 24 * 160, 160), blank_row);
  }
}

TEST(DisplayCards, ModeSetTakesOnlyTheCardsModes) {
  // After each request: the mode byte and the native frame size; 0 where the card lacks the mode.
  struct Size {
    int width, height;
  };
  struct Case {
    uint8_t mode;
    Size vga, ega, cga, hercules, mda;
  } cases[] = {
      {0x03, {640, 400}, {640, 350}, {640, 200}, {}, {}},
      {0x06, {640, 200}, {640, 200}, {640, 200}, {}, {}},
      {0x07, {}, {}, {}, {640, 350}, {640, 350}},
      {0x0D, {320, 200}, {320, 200}, {}, {}, {}},
      {0x0E, {640, 200}, {640, 200}, {}, {}, {}},
      {0x10, {640, 350}, {640, 350}, {}, {}, {}},
      {0x13, {320, 200}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const std::pair<const char*, Size> per_card[] = {
        {"vga", c.vga}, {"ega", c.ega}, {"cga", c.cga}, {"hercules", c.hercules}, {"mda", c.mda}};
    for (const auto& [adapter, size] : per_card) {
      SCOPED_TRACE(std::string(adapter) + " mode " + std::to_string(c.mode));
      VirtualPc vpc(Config(adapter));
      Machine& m = vpc.pc();
      const uint8_t before = ModeByte(m);
      const std::string data_area = vpc.Bytes(0x40, 0, 0x100);
      const machine::Frame old_frame = Render(m);
      SetMode(vpc, c.mode);
      const machine::Frame f = Render(m);
      if (size.width == 0) {
        // A mode the card lacks changes nothing at all.
        EXPECT_EQ(ModeByte(m), before);
        EXPECT_EQ(vpc.Bytes(0x40, 0, 0x100), data_area);
        EXPECT_EQ(f.width, old_frame.width);
        EXPECT_EQ(f.height, old_frame.height);
      } else {
        EXPECT_EQ(ModeByte(m), c.mode);
        EXPECT_EQ(f.width, size.width);
        EXPECT_EQ(f.height, size.height);
        EXPECT_EQ(f.present_height, size.width * 3 / 4);
      }
    }
  }
}

TEST(DisplayCards, MemoryWindows) {
  // Which addresses hold what is written there (after power-on, then after BIOS mode 6 where it exists).
  struct Case {
    const char* adapter;
    uint8_t mode;
    std::vector<uint32_t> holds;
    std::vector<uint32_t> absent;
  } cases[] = {
      {"mda", 7, {0xB0000, 0xB0FFF}, {0xB1000, 0xB1111, 0xB7FFF, 0xB8000, 0xA0000}},
      {"hercules", 7, {0xB0000, 0xB1111, 0xB7FFF}, {0xB8000, 0xBFFFF, 0xA0000}},
      {"cga", 3, {0xB8000, 0xBBFFF, 0xBC000}, {0xB0000, 0xA0000}},
      {"ega", 3, {0xB8000, 0xBFFFF}, {0xB0000, 0xA0000, 0xAFFFF}},
      {"ega", 0x10, {0xA0000, 0xAFFFF}, {0xB0000, 0xB8000}},
      {"vga", 0x13, {0xA0000, 0xAF9FF}, {0xB0000, 0xB8000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    SetMode(vpc, c.mode);
    for (uint32_t at : c.holds) {
      m.Write8(at, 0x5A);
      EXPECT_EQ(m.Read8(at), 0x5A) << std::hex << at;
    }
    for (uint32_t at : c.absent) {
      m.Write8(at, 0x5A);
      EXPECT_EQ(m.Read8(at), 0xFF) << std::hex << at;
    }
  }
  // The CGA's 16 KB repeat up to BFFF.
  VirtualPc cga(Config("cga"));
  cga.pc().Write8(0xBC123, 0x42);
  EXPECT_EQ(cga.pc().Read8(0xB8123), 0x42);
}

TEST(DisplayCards, StatusBitsFollowTheVerticalRetrace) {
  struct Case {
    const char* adapter;
    uint16_t port;
    uint8_t bit;
  } cases[] = {{"hercules", 0x3BA, 0x80}, {"cga", 0x3DA, 0x08}, {"ega", 0x3DA, 0x08}, {"vga", 0x3DA, 0x08}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    EXPECT_EQ(m.InPort(c.port) & c.bit, 0);  // power-on: the picture is being drawn
    m.AdvanceTo(m.NextRetraceStart());
    m.Advance(1000);
    EXPECT_EQ(m.InPort(c.port) & c.bit, c.bit);
    m.AdvanceTo(m.NextRetraceEnd());
    m.Advance(1000);
    EXPECT_EQ(m.InPort(c.port) & c.bit, 0);
    // A program polling the port waits one edge per change, not thousands of reads.
    const uint64_t frame = m.FrameNumber();
    int reads = 0;
    while (!(m.InPort(c.port) & c.bit)) ++reads;
    while (m.InPort(c.port) & c.bit) ++reads;
    EXPECT_EQ(m.FrameNumber(), frame + 1);
    EXPECT_LE(reads, 4);
    EXPECT_EQ(m.Now() % m.FramePeriodNs(), 0u);
  }
}

TEST(DisplayCards, HerculesShowsWhatItsCrtcRegistersDescribe) {
  struct Case {
    const char* what;
    std::vector<uint8_t> registers;  // R0 on
    uint8_t config;
    uint8_t mode_control;
    int width, height;
    bool graphics;
  } cases[] = {
      {"table 200", std::vector<uint8_t>(CrtcTable200, CrtcTable200 + 14), 0x03, 0x9E, 640, 200, true},
      {"table 258", std::vector<uint8_t>(CrtcTable258, CrtcTable258 + 14), 0x03, 0x9E, 640, 258, true},
      {"720x348 of 4 banks",
       {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00},
       0x03,
       0x0A,
       720,
       348,
       true},
      // Without the configuration switch's permission the card stays in text mode.
      {"graphics not allowed", std::vector<uint8_t>(CrtcTable200, CrtcTable200 + 14), 0x00, 0x0A, 320, 200,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualPc vpc(Config("hercules"));
    Machine& m = vpc.pc();
    m.OutPort(0x3BF, c.config);
    for (size_t r = 0; r < c.registers.size(); ++r) {
      m.OutPort(0x3B4, static_cast<uint8_t>(r));
      m.OutPort(0x3B5, c.registers[r]);
    }
    m.OutPort(0x3B8, c.mode_control);
    const machine::Frame f = Render(m);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(f.present_height, c.width * 3 / 4);
    if (!c.graphics) continue;
    // Scan line s of each character row comes from bank s; the shown page is B800 when mode bit 7 is set.
    const uint32_t page = (c.mode_control & 0x80) ? 0xB8000 : 0xB0000;
    const int lines = (c.registers[9] & 0x1F) + 1;
    const int y = 2 * lines + (lines - 1);  // row 2, its last scan line
    m.Write8(page + static_cast<uint32_t>(lines - 1) * 0x2000 + 2 * (c.registers[1] * 2) + 1, 0x01);
    const machine::Frame g = Render(m);
    EXPECT_EQ(Pixel(g, 15, y), 0x00AA00u);
    EXPECT_EQ(Pixel(g, 14, y), 0u);
    EXPECT_EQ(Pixel(g, 15, y - 1), 0u);
  }
}

TEST(DisplayCards, CgaMode6ShowsTheTwoBankLayout) {
  VirtualPc vpc(Config("cga"));
  Machine& m = vpc.pc();
  SetMode(vpc, 6);
  m.Write8(0xB8000 + 0x2000 + 80, 0x80);  // line 3, pixel 0
  const machine::Frame f = Render(m);
  EXPECT_EQ(Pixel(f, 0, 3), 0xFFFFFFu);
  EXPECT_EQ(Pixel(f, 0, 2), 0u);
  EXPECT_EQ(Pixel(f, 1, 3), 0u);
}

TEST(DisplayCards, PlanesAreWrittenThroughTheMapMask) {
  struct Case {
    const char* adapter;
    uint8_t mode;
    uint8_t map_mask;
    uint32_t colour;  // of the pixel whose bit was written
  } cases[] = {
      // 350 lines: the EGA's 64-colour palette; colour 2 green, 15 white, 6 brown.
      {"ega", 0x10, 0x02, 0x00AA00}, {"ega", 0x10, 0x0F, 0xFFFFFF}, {"ega", 0x10, 0x06, 0xAA5500},
      {"ega", 0x0E, 0x09, 0x5555FF}, {"vga", 0x10, 0x04, 0xAA0000}, {"vga", 0x0D, 0x0F, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode) + " mask " +
                 std::to_string(c.map_mask));
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    SetMode(vpc, c.mode);
    m.OutPort(0x3C4, 2);
    m.OutPort(0x3C5, c.map_mask);
    m.Write8(0xA0000 + 1, 0x40);  // pixel 9 of line 0
    const machine::Frame f = Render(m);
    EXPECT_EQ(Pixel(f, 9, 0), c.colour);
    EXPECT_EQ(Pixel(f, 8, 0), 0u);
    EXPECT_EQ(Pixel(f, 10, 0), 0u);
  }
}

// The graphics controller between the CPU and the planes: every way of writing, each set up through the
// ports, and plain writes again once the registers are back, in the order a program changes them.
TEST(DisplayCards, WritesGoThroughTheGraphicsControllerAsItIsSet) {
  constexpr uint8_t kMapMask = 2, kSetReset = 0, kEnableSetReset = 1, kDataRotate = 3, kGraphicsMode = 5,
                    kBitMask = 8;
  struct Step {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> graphics;  // register, value through 3CE/3CF
    uint8_t map_mask;
    int latch_from;  // offset read first to load the latches, -1 for none
    uint32_t offset;
    uint8_t value;
    std::array<uint8_t, 4> planes;  // what the planes hold at the offset afterwards
  } steps[] = {
      {"plain", {}, 0x0F, -1, 0, 0xAA, {0xAA, 0xAA, 0xAA, 0xAA}},
      {"bit mask over the latches", {{kBitMask, 0x0F}}, 0x0F, 0, 0, 0x55, {0xA5, 0xA5, 0xA5, 0xA5}},
      {"set/reset on planes 0 and 1",
       {{kBitMask, 0xFF}, {kEnableSetReset, 0x03}, {kSetReset, 0x01}}, 0x0F, -1, 1, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
      {"write mode 2", {{kEnableSetReset, 0x00}, {kGraphicsMode, 0x02}}, 0x0F, -1, 2, 0x05, {0xFF, 0x00, 0xFF, 0x00}},
      {"rotated by 4 and XORed with the latches",
       {{kGraphicsMode, 0x00}, {kDataRotate, 0x1C}}, 0x0F, 0, 0, 0x1F, {0x54, 0x54, 0x54, 0x54}},
      {"plain again", {{kDataRotate, 0x00}}, 0x0F, -1, 3, 0x77, {0x77, 0x77, 0x77, 0x77}},
      {"plain into plane 2 only", {}, 0x04, -1, 3, 0x11, {0x77, 0x77, 0x11, 0x77}},
  };
  for (const char* adapter : {"ega", "vga"}) {
    VirtualPc vpc(Config(adapter));
    Machine& m = vpc.pc();
    SetMode(vpc, 0x0D);
    const auto& card = static_cast<const machine::EgaCard&>(m.Card());
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(adapter) + ": " + step.what);
      for (const auto& [index, value] : step.graphics) {
        m.OutPort(0x3CE, index);
        m.OutPort(0x3CF, value);
      }
      m.OutPort(0x3C4, kMapMask);
      m.OutPort(0x3C5, step.map_mask);
      if (step.latch_from >= 0) (void)m.Read8(0xA0000 + static_cast<uint32_t>(step.latch_from));
      m.Write8(0xA0000 + step.offset, step.value);
      for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(card.PlaneByte(plane, step.offset), step.planes[plane]) << plane;
    }
  }
}

TEST(DisplayCards, PaletteRegistersAndDacReachTheScreen) {
  struct Case {
    const char* adapter;
    uint8_t mode;
    uint8_t palette_value;  // INT 10h AX=1000h for colour 1
    bool load_dac;          // INT 10h AX=1012h: DAC 1 = (63, 32, 0)
    uint32_t colour;
  } cases[] = {
      // (255, 128, 0) as an EGA palette value is 0x26: with 350 lines a light orange of the 64 colours...
      {"ega", 0x10, 0x26, false, 0xFFAA00},
      // ...with 200 lines the monitor takes bits 0-2 and 4 only: brown.
      {"ega", 0x0E, 0x26, false, 0xAA5500},
      // On VGA the palette register picks a DAC entry, and the DAC gives the colour.
      {"vga", 0x0E, 0x01, true, 0xFF8200},
      {"vga", 0x10, 0x3F, false, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    vpc.Run([&] {
      bios::SetVideoMode(c.mode);
      bios::SetPaletteRegister(1, c.palette_value);
      if (c.load_dac) {
        const uint8_t rgb[3] = {63, 32, 0};
        bios::SetDacBlock(1, 1, rgb);
      }
      platform::OutPort(0x3C4, 2);
      platform::OutPort(0x3C5, 0x01);
      platform::PokeByte(0xA000, 0, 0x80);
    });
    EXPECT_EQ(Pixel(Render(m), 0, 0), c.colour);
  }
}

TEST(DisplayCards, VgaIdentityPaletteAndDacBlockAsAPictureLoadsThem) {
  VirtualPc vpc(Config("vga"));
  vpc.Run([] {
    bios::SetVideoMode(0x0E);
    const uint8_t identity[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    bios::SetAllPaletteRegisters(identity);
    uint8_t dac[48];
    for (int i = 0; i < 48; ++i) dac[i] = static_cast<uint8_t>(i + 10);
    bios::SetDacBlock(0, 16, dac);
    // Colour c at pixel c of line 0: one byte per plane.
    for (int plane = 0; plane < 4; ++plane) {
      platform::OutPort(0x3C4, 2);
      platform::OutPort(0x3C5, static_cast<uint8_t>(1 << plane));
      for (int x = 0; x < 16; x += 8) {
        uint8_t bits = 0;
        for (int b = 0; b < 8; ++b) bits = static_cast<uint8_t>(bits | ((((x + b) >> plane) & 1) << (7 - b)));
        platform::PokeByte(0xA000, static_cast<uint16_t>(x / 8), bits);
      }
    }
  });
  const machine::Frame f = Render(vpc.pc());
  for (int c = 0; c < 16; ++c) {
    auto eight = [](int six) { return static_cast<uint32_t>((six << 2) | (six >> 4)); };
    const uint32_t want = (eight(3 * c + 10) << 16) | (eight(3 * c + 11) << 8) | eight(3 * c + 12);
    EXPECT_EQ(Pixel(f, c, 0), want) << "colour " << c;
  }
}

TEST(DisplayCards, Mode13IsOneBytePerPixel) {
  VirtualPc vpc(Config("vga"));
  vpc.Run([] {
    bios::SetVideoMode(0x13);
    const uint8_t rgb[6] = {63, 0, 0, 0, 0, 63};
    bios::SetDacBlock(20, 2, rgb);
    platform::PokeByte(0xA000, 199 * 320 + 319, 20);
    platform::PokeByte(0xA000, 1, 21);
  });
  const machine::Frame f = Render(vpc.pc());
  EXPECT_EQ(Pixel(f, 319, 199), 0xFF0000u);
  EXPECT_EQ(Pixel(f, 1, 0), 0x0000FFu);
  EXPECT_EQ(Pixel(f, 0, 0), 0u);
  EXPECT_EQ(vpc.pc().Read8(0xA0000 + 199 * 320 + 319), 20);
}

TEST(DisplayCards, DisplayCombinationOnlyOnVga) {
  for (const char* adapter : {"vga", "ega", "cga", "hercules", "mda"}) {
    VirtualPc vpc(Config(adapter));
    uint8_t answer = 0;
    vpc.Run([&] { answer = bios::ReadDisplayCombination(); });
    EXPECT_EQ(answer, adapter == std::string("vga") ? 0x1A : 0x00) << adapter;
  }
}

TEST(DisplayCards, TextCursorFollowsTheBios) {
  // The cursor blinks (8 frames on, 8 off); at power-on it is on, in the bottom lines of cell 0.
  struct Case {
    const char* adapter;
    int cell_height;
    int first_line, last_line;
  } cases[] = {{"vga", 16, 13, 14}, {"ega", 14, 11, 12}, {"cga", 8, 6, 7}, {"hercules", 14, 11, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    VirtualPc vpc(Config(c.adapter));
    Machine& m = vpc.pc();
    machine::Frame f = Render(m);
    for (int y = 0; y < c.cell_height; ++y) {
      const bool lit = y >= c.first_line && y <= c.last_line;
      EXPECT_EQ(Pixel(f, 3, y) != 0, lit) << "line " << y;
    }
    vpc.Run([] { bios::SetCursorShape(0x2000); });
    f = Render(m);
    EXPECT_EQ(Pixel(f, 3, c.last_line), 0u);
  }
}

}  // namespace

// Every disk call of a session fails in turn, critically and plainly, and every outcome is checked: during
// start-up the program ends with exit 1, the archive-fault messages, the step's code in the mailbox and
// the machine given back; while it runs, the failed open flashes the bar, leaves the arena at its mark and
// the page as it was, and the reader goes on to open the next item and quits with 0.
// BL8_SWEEP_TABLE=1 prints the table of call numbers and outcomes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "core/memory_arena.h"
#include "core/view_state.h"
#include "frontend/headless/script_player.h"
#include "frontend/script.h"
#include "machine/bios_data_area.h"
#include "machine/machine.h"
#include "reader/program.h"
#include "tests/support/archive_image.h"
#include "tests/support/process.h"
#include "tests/support/run_expectations.h"
#include "tests/support/virtual_pc.h"

namespace {

using machine::DiskCall;
using machine::DiskFailure;
using machine::DiskFault;

const std::string kArchiveFaultLines =
    "Az BL8.EXE file hibás vagy nem elérhetö.\r\nKeresd fel a Brass Lantern legközelebbi terjesztöjét!\r\n";

// A one-page menu with one item of each kind, the sheets and texts taken from the sample issue.
const char kMenu[] =
    "SWEEP\n"
    "A menu with one item of each kind.\n"
    "@\n"
    "Article\\KOSZONTO.TXT\n"
    "Picture\\C4-640.LBM\n"
    "Missing\\JOVOHO.TXT\n"
    "Next\\CREDITS.TXT\n";
enum class Item { Article, Picture, Missing, Next };
constexpr int kItems = 4;
const char* const kItemNames[kItems] = {"article", "picture", "missing", "next"};
const char* const kItemEntries[kItems] = {"KOSZONTO.TXT", "C4-640.LBM", "JOVOHO.TXT", "CREDITS.TXT"};

std::string SweepIssue() {
  const std::filesystem::path staging = std::filesystem::path(BL8_SAMPLE_ISSUE).parent_path() / "issue";
  std::vector<testing_support::ImageEntry> entries = {{"BL-MENU.TXT", kMenu}};
  for (const char* name : {"BL-ICON.LBM", "BL-FONT.LBM", "KOSZONTO.TXT", "C4-640.LBM", "CREDITS.TXT"}) {
    entries.push_back({name, testing_support::ReadFile((staging / name).string())});
  }
  return testing_support::WriteTempFile("sweep.exe", testing_support::BuildArchiveImage(entries));
}

// The script, with the frames at which each item is clicked and at which the reader has settled again
// (before the pointer moves on).
struct ItemTimes {
  uint64_t click = 0;
  uint64_t settled = 0;
  uint64_t end = 0;  // the next item's click
};

struct Session {
  std::string script;
  ItemTimes items[kItems];
  int bar_line[kItems];
};

class ScriptBuilder {
 public:
  void Wait(uint64_t frames) {
    text_ << "wait " << frames << "\n";
    frame_ += frames;
  }
  // The pointer to (x, y): first into the top left corner, then by mickeys (one a pixel sideways, two a
  // line down).
  void GoTo(int x, int y) {
    text_ << "mouse move -2000 -2000\n";
    Wait(2);
    text_ << "mouse move " << x << " " << 2 * (y - 28) << "\n";
    Wait(3);
  }
  void Click() {
    text_ << "mouse down\n";
    Wait(2);
    text_ << "mouse up\n";
  }
  uint64_t Frame() const { return frame_; }
  std::string Text() const { return text_.str(); }
  void Line(const std::string& line) { text_ << line << "\n"; }

 private:
  std::ostringstream text_;
  uint64_t frame_ = 0;
};

// Menu line i lies at y 28 + 10 i; the back-to-menu icon (slot 2) at x 150 in the icon bar.
Session MakeSession() {
  Session s;
  ScriptBuilder b;
  b.Wait(100);
  auto open = [&](Item item) {
    const int i = static_cast<int>(item);
    s.bar_line[i] = i;
    b.GoTo(20, 32 + 10 * i);
    if (i > 0) s.items[i - 1].end = b.Frame();
    s.items[i].click = b.Frame();
    b.Click();
  };
  auto back = [&](int item) {
    b.Wait(150);
    s.items[item].settled = b.Frame() - 1;
    b.GoTo(150, 190);
    b.Click();
    b.Wait(100);
  };
  open(Item::Article);
  back(0);
  open(Item::Picture);
  b.Wait(200);
  s.items[1].settled = b.Frame() - 1;
  // Anywhere off the menu's links ends the picture; in the menu a click there does nothing.
  b.GoTo(400, 120);
  b.Click();
  b.Wait(150);
  open(Item::Missing);
  b.Wait(100);
  s.items[2].settled = b.Frame() - 1;
  open(Item::Next);
  back(3);
  s.items[3].end = b.Frame();
  b.Line("key down esc");
  b.Wait(10);
  s.script = b.Text();
  return s;
}

// What the program was doing at a disk call of the clean run.
struct CallContext {
  DiskCall kind;
  std::string entry;     // the name last looked up; empty while the archive opens
  int lookups = 0;       // seeks of this entry so far, this one included
  int reads = 0;         // reads since the last seek, this one included
  uint64_t frame = 0;
  bool started = false;  // the arena mark was taken: start-up is over
};

struct FrameRecord {
  int32_t mailbox = -1;  // the code's magnitude, -1 while the mailbox holds no report
  View view = View::Menu;
  bool arena_at_mark = false;
  uint32_t bar_hash = 0;  // the rows of the line the current item sits on
};

struct RunRecord {
  int status = 0;
  std::string console;
  std::vector<FrameRecord> frames;  // index: frame number
  std::map<uint64_t, uint32_t> screens;
  std::vector<CallContext> calls;
  machine::FarPtr vectors[3];
  uint8_t video_mode = 0;
  std::string mailbox_bytes;
};

uint32_t Fnv(uint32_t h, uint8_t byte) { return (h ^ byte) * 16777619u; }

uint32_t RowsHash(machine::Machine& pc, int first_row, int rows) {
  uint32_t h = 2166136261u;
  for (int y = first_row; y < first_row + rows; ++y) {
    const uint32_t row = 0xB8000 + (y % 2) * 8192 + (y / 2) * 80;
    for (uint32_t x = 0; x < 80; ++x) h = Fnv(h, pc.InspectByte(row + x));
  }
  return h;
}

RunRecord RunSession(const std::string& issue, const Session& session, const DiskFault& fault, bool trace_calls) {
  machine::MachineConfig config;
  config.program_path = issue;
  config.fail_disk = fault;
  testing_support::VirtualPc vpc(config);
  machine::Machine& pc = vpc.pc();
  RunRecord run;
  auto parsed = frontend::ParseScript(session.script, "sweep.script");
  frontend::ScriptPlayer player(pc, std::get<frontend::Script>(std::move(parsed)), "");
  std::set<uint64_t> shot_frames;
  for (const ItemTimes& t : session.items) {
    shot_frames.insert(t.click - 1);
    shot_frames.insert(t.settled);
  }
  pc.SetFrameHook([&](uint64_t frame) {
    int item = 0;
    while (item + 1 < kItems && frame >= session.items[item].end) ++item;
    // Each item starts with an empty mailbox, so its own reports show even when they repeat a code.
    if (frame == session.items[item].click) {
      for (int i = 0; i < 6; ++i) pc.Ram()[machine::Linear(machine::bda::kSegment, machine::bda::kMailbox) + i] = 0;
    }
    FrameRecord r;
    const std::string box = vpc.Bytes(machine::bda::kSegment, machine::bda::kMailbox, 6);
    if (box.compare(0, 4, "BL! ") == 0) r.mailbox = static_cast<uint8_t>(box[4]) | static_cast<uint8_t>(box[5]) << 8;
    r.view = ViewMode;
    r.arena_at_mark = ArenaMark != 0 && ArenaNext == ArenaMark;
    r.bar_hash = RowsHash(pc, 28 + 10 * session.bar_line[item], 10);
    run.frames.resize(frame + 1);
    run.frames[frame] = r;
    if (shot_frames.count(frame)) run.screens[frame] = RowsHash(pc, 0, 200);
    player.OnFrame(frame);
  });
  std::map<std::string, int> lookups;
  int reads = 0;
  if (trace_calls) {
    pc.DosServices().SetCallObserver([&](DiskCall kind, uint32_t) {
      CallContext c{kind, SearchName, 0, 0, pc.FrameNumber(), ArenaMark != 0};
      if (kind == DiskCall::Seek) {
        ++lookups[c.entry];
        reads = 0;
      }
      if (kind == DiskCall::Read) ++reads;
      c.lookups = lookups[c.entry];
      c.reads = reads;
      run.calls.push_back(c);
    });
  }
  player.Start();
  run.status = vpc.Run([] { ProgramEntry(); });
  run.console = vpc.Console();
  run.vectors[0] = pc.Vector(0x09);
  run.vectors[1] = pc.Vector(0x10);
  run.vectors[2] = pc.Vector(0x24);
  run.video_mode = pc.InspectByte(machine::Linear(machine::bda::kSegment, machine::bda::kVideoMode));
  run.mailbox_bytes = vpc.Bytes(machine::bda::kSegment, machine::bda::kMailbox, 6);
  return run;
}

// The code a failed call ends in, as the loaders pass it on or replace it; a set where the picture's
// reader has several read failures depending on where in the file it was.
std::set<int> ExpectedCodes(const CallContext& c) {
  const bool seek = c.kind == DiskCall::Seek;
  if (c.entry.empty()) return {32};
  if (c.entry == "BL-ICON.LBM") return {seek ? 15 : 16};
  if (c.entry == "BL-FONT.LBM") return {seek ? 20 : 21};
  // The text is opened once to learn its kind, then sought again to its start.
  if (c.entry == "BL-MENU.TXT") return {c.lookups == 2 && !seek ? 23 : 22};
  // An item: looked up and its first four bytes read by the opening, then by its loader.
  if (c.lookups == 1) return {seek ? 1 : 5};
  // The picture's first read holds its FORM header, whose failure is passed on as it is; later ones fail
  // a chunk or a row.
  if (c.entry == "C4-640.LBM") {
    if (seek) return {1};
    return c.reads == 1 ? std::set<int>{5} : std::set<int>{9, 10, 11, 17, 18};
  }
  if (c.lookups == 3 && !seek) return {30};
  return {29};
}

int ItemAt(const Session& s, uint64_t frame) {
  int item = 0;
  while (item + 1 < kItems && frame >= s.items[item].end) ++item;
  return item;
}

// The successive values the mailbox showed from the item's click to the next item's.
std::vector<int> MailboxSequence(const RunRecord& run, const ItemTimes& t) {
  std::vector<int> seen;
  for (uint64_t f = t.click; f < t.end && f < run.frames.size(); ++f) {
    const int m = run.frames[f].mailbox;
    if (m >= 0 && (seen.empty() || seen.back() != m)) seen.push_back(m);
  }
  return seen;
}

int BarChanges(const RunRecord& run, const ItemTimes& t) {
  int changes = 0;
  for (uint64_t f = t.click + 1; f < t.end && f < run.frames.size(); ++f) {
    if (run.frames[f].bar_hash != run.frames[f - 1].bar_hash) ++changes;
  }
  return changes;
}

std::string Join(const std::vector<int>& codes) {
  std::string out;
  for (int c : codes) out += (out.empty() ? "" : ",") + std::to_string(c);
  return out.empty() ? "-" : out;
}

TEST(DiskFailureSweep, EveryCallOfStartUpAndOfOpeningEachItemFailsAsSpecified) {
  // The fallback name the program tries when its own path fails must not exist here.
  ASSERT_FALSE(std::filesystem::exists("BL8.EXE"));
  const std::string issue = SweepIssue();
  const Session session = MakeSession();
  const RunRecord clean = RunSession(issue, session, {}, true);
  ASSERT_EQ(clean.status, 0) << clean.console;
  // The clean run: the article and the next item open, the picture shows, the missing entry flashes.
  for (Item item : {Item::Article, Item::Next}) {
    const ItemTimes& t = session.items[static_cast<int>(item)];
    EXPECT_EQ(clean.frames.at(t.settled).view, View::Article) << kItemNames[static_cast<int>(item)];
    EXPECT_EQ(MailboxSequence(clean, t), std::vector<int>{}) << kItemNames[static_cast<int>(item)];
  }
  EXPECT_EQ(MailboxSequence(clean, session.items[static_cast<int>(Item::Picture)]), std::vector<int>{});
  EXPECT_EQ(MailboxSequence(clean, session.items[static_cast<int>(Item::Missing)]), std::vector<int>{1});
  const machine::FarPtr* given_back = clean.vectors;

  size_t start_up_calls = 0;
  while (start_up_calls < clean.calls.size() && !clean.calls[start_up_calls].started) ++start_up_calls;
  ASSERT_GT(start_up_calls, 0u);
  // Every item but the missing one reads the disk.
  std::set<int> items_with_calls;
  for (size_t n = start_up_calls; n < clean.calls.size(); ++n) items_with_calls.insert(ItemAt(session, clean.calls[n].frame));
  EXPECT_EQ(items_with_calls, (std::set<int>{0, 1, 3}));

  std::string table = "call  kind  entry          item     failure   exit  mailbox\n";
  for (size_t n = 1; n <= clean.calls.size(); ++n) {
    const CallContext& c = clean.calls[n - 1];
    const std::set<int> codes = ExpectedCodes(c);
    for (DiskFailure failure : {DiskFailure::Critical, DiskFailure::Error}) {
      const DiskFault fault{static_cast<uint32_t>(n), DiskCall::Any, failure};
      const std::string label = machine::DiskFaultText(fault) + " (" + std::string(machine::DiskCallName(c.kind)) +
                                " of '" + c.entry + "')";
      const bool critical = failure == DiskFailure::Critical;
      const RunRecord run = RunSession(issue, session, fault, false);
      std::string item_name = "start-up";
      std::string mailbox;
      if (!c.started) {
        EXPECT_EQ(run.status, 1) << label;
        EXPECT_EQ(run.console, testing_support::TitleConsole() + kArchiveFaultLines) << label;
        const int code = static_cast<uint8_t>(run.mailbox_bytes[4]) | static_cast<uint8_t>(run.mailbox_bytes[5]) << 8;
        EXPECT_EQ(run.mailbox_bytes.substr(0, 4), "BL! ") << label;
        if (critical) {
          EXPECT_EQ(code, 28) << label;
        } else {
          EXPECT_TRUE(codes.count(code)) << label << ": mailbox " << code;
        }
        for (int v = 0; v < 3; ++v) {
          EXPECT_EQ(run.vectors[v].segment, given_back[v].segment) << label << " vector " << v;
          EXPECT_EQ(run.vectors[v].offset, given_back[v].offset) << label << " vector " << v;
        }
        EXPECT_EQ(run.video_mode, 3) << label;
        mailbox = std::to_string(code);
      } else {
        const int item = ItemAt(session, c.frame);
        item_name = kItemNames[item];
        const ItemTimes& t = session.items[item];
        EXPECT_EQ(run.status, 0) << label << ": " << run.console;
        const std::vector<int> seen = MailboxSequence(run, t);
        mailbox = Join(seen);
        ASSERT_EQ(seen.size(), critical ? 2u : 1u) << label << ": " << mailbox;
        if (critical) {
          EXPECT_EQ(seen[0], 28) << label;
        }
        EXPECT_TRUE(codes.count(seen.back())) << label << ": " << mailbox;
        // Eight inversions a report; the pointer's erasing and drawing may add changes of their own.
        EXPECT_GE(BarChanges(run, t), critical ? 16 : 8) << label;
        const FrameRecord& settled = run.frames.at(t.settled);
        EXPECT_EQ(settled.view, View::Menu) << label;
        EXPECT_TRUE(settled.arena_at_mark) << label;
        EXPECT_EQ(run.screens.at(t.settled), run.screens.at(t.click - 1)) << label << ": the page changed";
        if (item != static_cast<int>(Item::Next)) {
          const ItemTimes& next = session.items[static_cast<int>(Item::Next)];
          EXPECT_EQ(run.frames.at(next.settled).view, View::Article) << label << ": the next item did not open";
        }
      }
      char row[160];
      std::snprintf(row, sizeof row, "%4zu  %-4s  %-13s  %-8s %-9s %4d  %s\n", n,
                    std::string(machine::DiskCallName(c.kind)).c_str(), c.entry.empty() ? "(own file)" : c.entry.c_str(),
                    item_name.c_str(), critical ? "critical" : "error", run.status, mailbox.c_str());
      table += row;
    }
  }
  const char* print = std::getenv("BL8_SWEEP_TABLE");
  if (print && std::string(print) == "1") std::printf("%s", table.c_str());
}

}  // namespace

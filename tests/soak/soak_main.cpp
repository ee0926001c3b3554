// The long soak: seeded random input, played as input scripts on the sample issue, for a number of frames
// on every display card and machine profile, with what must always hold checked at every frame boundary
// (pointer on the screen, arena inside the program's memory, nothing written beyond it) and whenever the
// program ends (vectors and video mode given back, the arena at its mark after a quit from the menu).
// Every failure leaves a script that bl8 --headless replays, and the command line to replay it.
//   bl8_soak [--frames N] [--seed S] [--out DIR] [ISSUE]
// Not part of the test suite: make soak runs it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "frontend/headless/script_player.h"
#include "frontend/script.h"
#include "machine/machine.h"
#include "machine/profile.h"
#include "reader/program.h"
#include "tests/support/session_checks.h"
#include "tests/support/virtual_pc.h"

namespace {

constexpr uint16_t kMemoryKb = 600;  // leaves memory beyond the program's to watch
constexpr uint32_t kSessionFrames = 3000;

struct Totals {
  uint64_t frames = 0;
  uint64_t sessions = 0;
  uint64_t failures = 0;
};

std::string ReplayLine(const char* adapter, const char* profile, const std::string& script, const std::string& issue) {
  return std::string("bl8 --headless --adapter ") + adapter + " --machine " + profile + " --memory " +
         std::to_string(kMemoryKb) + " --script " + script + " " + issue;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t frames_each = 200000;
  uint64_t seed = 15;
  std::string out = "soak-failures";
  std::string issue = BL8_SAMPLE_ISSUE;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) {
      frames_each = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      issue = arg;
    } else {
      std::fprintf(stderr, "usage: bl8_soak [--frames N] [--seed S] [--out DIR] [ISSUE]\n");
      return 2;
    }
  }
  Totals all;
  for (const char* adapter : {"vga", "ega", "cga", "hercules"}) {
    for (const char* profile : {"fast", "at", "xt"}) {
      machine::MachineConfig config;
      config.adapter = adapter;
      config.profile = *machine::ProfileByName(profile);
      config.memory_kb = kMemoryKb;
      config.program_path = issue;
      testing_support::VirtualPc vpc(config);
      machine::Machine& pc = vpc.pc();
      const testing_support::SessionChecks checks(pc);
      vpc.TakeSnapshot();
      std::mt19937_64 random(seed ^ std::hash<std::string>{}(std::string(adapter) + profile));
      Totals here;
      while (here.frames < frames_each) {
        vpc.Restore();
        std::vector<uint8_t> bytes(256);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        const std::string text = testing_support::ScriptFromBytes(bytes.data(), bytes.size(), kSessionFrames);
        frontend::ScriptPlayer player(pc, std::get<frontend::Script>(frontend::ParseScript(text, "soak")), "");
        std::string wrong;
        uint64_t frames = 0;
        pc.SetFrameHook([&](uint64_t frame) {
          frames = frame;
          wrong = checks.AtFrame();
          if (wrong.empty()) wrong = checks.MemoryAbove(pc);
          if (!wrong.empty()) {
            wrong = "frame " + std::to_string(frame) + ": " + wrong;
            pc.Exit(99);
          }
          player.OnFrame(frame);
        });
        player.Start();
        const int status = vpc.Run([] { ProgramEntry(); });
        pc.SetFrameHook(nullptr);
        if (wrong.empty()) wrong = checks.AtExit(pc, status);
        if (status != 0 && status != frontend::kScriptEndedStatus && wrong.empty()) {
          wrong = "the run ended with status " + std::to_string(status);
        }
        here.frames += frames;
        ++here.sessions;
        if (!wrong.empty()) {
          ++here.failures;
          std::filesystem::create_directories(out);
          const std::string name = out + "/soak-" + adapter + "-" + profile + "-" + std::to_string(here.sessions) + ".script";
          std::ofstream(name) << "# " << wrong << "\n# replay: " << ReplayLine(adapter, profile, name, issue) << "\n"
                              << text;
          std::printf("FAIL %s %s: %s\n  replay: %s\n", adapter, profile, wrong.c_str(),
                      ReplayLine(adapter, profile, name, issue).c_str());
        }
      }
      std::printf("%-8s %-4s %10llu frames %6llu sessions %3llu failures\n", adapter, profile,
                  static_cast<unsigned long long>(here.frames), static_cast<unsigned long long>(here.sessions),
                  static_cast<unsigned long long>(here.failures));
      std::fflush(stdout);
      all.frames += here.frames;
      all.sessions += here.sessions;
      all.failures += here.failures;
    }
  }
  std::printf("all               %10llu frames %6llu sessions %3llu failures\n",
              static_cast<unsigned long long>(all.frames), static_cast<unsigned long long>(all.sessions),
              static_cast<unsigned long long>(all.failures));
  return all.failures ? 1 : 0;
}

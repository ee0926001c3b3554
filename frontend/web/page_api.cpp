// The virtual PC and the reader behind the small C API the web page calls: load an issue's bytes, start,
// feed input, run one frame, read the frame's pixels and mode, and for scripted runs the trace and the
// report. The reader runs on a fiber of its own: every vertical retrace of the virtual display hands
// control back to the page, which decides when the next frame runs, as the window's pacing does natively.
#include <emscripten/emscripten.h>
#include <emscripten/fiber.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frontend/headless/script_player.h"
#include "frontend/host_input.h"
#include "frontend/input_event.h"
#include "frontend/issue_choice.h"
#include "frontend/issue_title.h"
#include "frontend/key_map.h"
#include "frontend/program_pointer.h"
#include "frontend/report.h"
#include "frontend/script.h"
#include "frontend/trace_writer.h"
#include "machine/bios_data_area.h"
#include "machine/machine.h"
#include "platform/host/host_platform.h"
#include "reader/program.h"

namespace {

// The page's files live in the module's memory file system.
constexpr const char* kIssueFolder = "/issue";
constexpr const char* kTracePath = "/trace.txt";
// The reader's own stack, and room for the calls on the way to a frame's end while the page runs.
constexpr size_t kProgramStackBytes = 2 << 20;
constexpr size_t kSuspendedCallsBytes = 1 << 20;

struct PageSession {
  std::unique_ptr<machine::Machine> pc;
  std::optional<frontend::ScriptPlayer> player;
  frontend::TraceWriter trace;
  frontend::HostInput input;
  bool running = false;
  int status = 0;
  std::string report;

  machine::Frame frame;
  machine::DisplayStamp stamp{};
  bool have_frame = false;

  emscripten_fiber_t page_fiber{};
  emscripten_fiber_t program_fiber{};
  std::vector<uint8_t> program_stack = std::vector<uint8_t>(kProgramStackBytes);
  std::vector<uint8_t> page_calls = std::vector<uint8_t>(kSuspendedCallsBytes);
  std::vector<uint8_t> program_calls = std::vector<uint8_t>(kSuspendedCallsBytes);
};

std::string issue_path;
int issues_loaded = 0;  // each issue gets a folder of its own: a running PC may still read the last one
std::optional<frontend::Script> script;
std::string message;   // why the last call failed
std::string text_out;  // the last text handed to the page
std::unique_ptr<PageSession> session;

void OnFrame(uint64_t frame) {
  PageSession& s = *session;
  s.trace.OnFrame(*s.pc, frame);
  if (s.player) s.player->OnFrame(frame);
  for (const frontend::InputEvent& event : s.input.TakeFrame(frontend::ProgramPointer(*s.pc))) {
    frontend::ApplyInput(*s.pc, event);
  }
  emscripten_fiber_swap(&s.program_fiber, &s.page_fiber);
}

void ProgramFiber(void*) {
  PageSession& s = *session;
  platform::host::Bind(s.pc.get());
  if (s.player) s.player->Start();
  s.status = s.pc->Run([] { ProgramEntry(); });
  platform::host::Bind(nullptr);
  s.running = false;
  s.report = frontend::BuildReport(*s.pc, s.status);
  // A fiber must never return: it stays parked here.
  for (;;) emscripten_fiber_swap(&s.program_fiber, &s.page_fiber);
}

bool WriteFile(const std::string& path, const uint8_t* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* Give(std::string text) {
  text_out = std::move(text);
  return text_out.c_str();
}

// A name the virtual DOS can present as the program's own: the file's last part, or the default.
std::string IssueName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") base = frontend::kDefaultIssueName;
  return base;
}

}  // namespace

extern "C" {

// Takes an issue file's bytes and checks them as bl8 checks a file on its command line. 1 when it is an
// issue; 0 with the message in bl8_message().
EMSCRIPTEN_KEEPALIVE int bl8_load_issue(const uint8_t* bytes, int size, const char* name) {
  std::error_code ignored;
  const std::string folder = std::string(kIssueFolder) + "/" + std::to_string(++issues_loaded);
  std::filesystem::create_directories(folder, ignored);
  const std::string path = folder + "/" + IssueName(name);
  if (!WriteFile(path, bytes, static_cast<size_t>(size))) {
    message = IssueName(name) + ": cannot be kept in the page's memory";
    return 0;
  }
  const frontend::IssueChoice choice = frontend::ChooseIssue(path, "", true);
  if (!choice.error.empty()) {
    // The page shows the file by the name the person knows it by, not the memory file system's path.
    message = choice.error;
    for (size_t at = message.find(path); at != std::string::npos; at = message.find(path, at)) {
      message.replace(at, path.size(), IssueName(name));
    }
    std::filesystem::remove(path, ignored);
    return 0;
  }
  issue_path = path;
  return 1;
}

// An input script in the language of bl8 --script, played instead of live input. 1 when it parses; 0
// with the message in bl8_message().
EMSCRIPTEN_KEEPALIVE int bl8_load_script(const char* text, const char* name) {
  auto parsed = frontend::ParseScript(text, name);
  if (auto* error = std::get_if<frontend::ScriptError>(&parsed)) {
    message = error->message;
    return 0;
  }
  script = std::move(std::get<frontend::Script>(parsed));
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* bl8_message() {
  return message.c_str();
}

// The magazine's title as the menu's first line gives it, for the page's title.
EMSCRIPTEN_KEEPALIVE const char* bl8_magazine_title() {
  return Give(frontend::MagazineTitle(issue_path));
}

// Switches a PC on (VGA, mouse, fast) with the loaded issue; with `trace` every frame goes into the
// trace. 1 on success.
EMSCRIPTEN_KEEPALIVE int bl8_start(int trace) {
  if (issue_path.empty()) {
    message = "no issue loaded";
    return 0;
  }
  session = std::make_unique<PageSession>();
  PageSession& s = *session;
  machine::MachineConfig config;
  config.program_path = issue_path;
  s.pc = std::make_unique<machine::Machine>(config);
  if (trace && !s.trace.Open(kTracePath, message)) return 0;
  if (script) {
    s.player.emplace(*s.pc, std::move(*script), "");
    script.reset();
  }
  s.pc->SetFrameHook(OnFrame);
  emscripten_fiber_init_from_current_context(&s.page_fiber, s.page_calls.data(), s.page_calls.size());
  emscripten_fiber_init(&s.program_fiber, ProgramFiber, nullptr, s.program_stack.data(),
                        s.program_stack.size(), s.program_calls.data(), s.program_calls.size());
  s.running = true;
  return 1;
}

// Runs the PC up to its next frame. The page asks bl8_running() afterwards: a call that switches fibers
// comes back to the page without its return value.
EMSCRIPTEN_KEEPALIVE void bl8_run_frame() {
  if (session && session->running) emscripten_fiber_swap(&session->page_fiber, &session->program_fiber);
}

// 1 while the program runs; 0 once it has ended.
EMSCRIPTEN_KEEPALIVE int bl8_running() {
  return session && session->running ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int bl8_exit_status() {
  return session ? session->status : 0;
}
EMSCRIPTEN_KEEPALIVE double bl8_virtual_ms() {
  return session ? static_cast<double>(session->pc->Now()) / 1e6 : 0;
}
EMSCRIPTEN_KEEPALIVE double bl8_frame_number() {
  return session ? static_cast<double>(session->pc->FrameNumber()) : 0;
}

// The BIOS video mode byte, as the trace gives it.
EMSCRIPTEN_KEEPALIVE int bl8_video_mode() {
  if (!session) return 0;
  return session->pc->InspectByte(machine::Linear(machine::bda::kSegment, machine::bda::kVideoMode));
}

// Renders the displayed frame when it may have changed since the last call. 1 when there is a new
// picture in bl8_pixels().
EMSCRIPTEN_KEEPALIVE int bl8_render() {
  if (!session) return 0;
  PageSession& s = *session;
  const machine::DisplayStamp stamp = s.pc->Card().Stamp();
  if (s.have_frame && stamp == s.stamp) return 0;
  // The frame holds the picture of s.stamp: only what changed since is drawn again.
  if (s.have_frame) s.pc->Card().RenderChanges(s.frame, s.stamp);
  else s.pc->Card().Render(s.frame);
  s.stamp = stamp;
  s.have_frame = true;
  return 1;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* bl8_pixels() {
  return session ? session->frame.rgba.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int bl8_width() {
  return session ? session->frame.width : 0;
}
EMSCRIPTEN_KEEPALIVE int bl8_height() {
  return session ? session->frame.height : 0;
}

// Live input, held back to the next frame boundary as the window's is. A key by its KeyboardEvent.code;
// 1 when the PC has that key (the page then keeps the browser from acting on it).
EMSCRIPTEN_KEEPALIVE int bl8_key(const char* code, int down) {
  const frontend::KeyUsage key = frontend::KeyUsageOfCode(code);
  if (key == frontend::kNoKey) return 0;
  if (session) session->input.Key(key, down != 0);
  return 1;
}
// Where the host pointer stands over the picture, as a share of its width and height.
EMSCRIPTEN_KEEPALIVE void bl8_pointer(double x, double y) {
  if (session) session->input.MousePosition(x, y);
}
EMSCRIPTEN_KEEPALIVE void bl8_button(int down) {
  if (session) session->input.MouseButton(down != 0);
}
// The page lost the keyboard: every held key goes up.
EMSCRIPTEN_KEEPALIVE void bl8_release_all() {
  if (session) session->input.ReleaseAll();
}

// "FRAME MODE CRC" lines so far, as bl8 --trace writes them.
EMSCRIPTEN_KEEPALIVE const char* bl8_trace() {
  std::fflush(nullptr);
  return Give(ReadText(kTracePath));
}
// The JSON report of bl8 --report, once the program has ended (or the script with it).
EMSCRIPTEN_KEEPALIVE const char* bl8_report() {
  return session ? session->report.c_str() : "";
}
// A script command that could not be carried out (a shot: the page writes no files).
EMSCRIPTEN_KEEPALIVE const char* bl8_script_error() {
  return session && session->player ? session->player->Error().c_str() : "";
}

}  // extern "C"

/*
 * Serves the INT 21h functions a program uses for console output, read-only file access and exit,
 * over host files and the machine's console. Int21 clears carry and dispatches on AH. Each handler
 * answers in AX, or reports an error code with carry set through Fail. Open, Seek and Read first
 * pass through InjectedFailure, which counts disk calls and can fail the configured one, plainly
 * or after asking the program's INT 24h handler. Open host files sit in files_ with their paths
 * beside them, so SaveState and RestoreState can reopen them and restore positions.
 */
#include "machine/dos.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "machine/cp437.h"
#include "machine/machine.h"

namespace machine {

namespace {
// Paths are read up to a NUL or this many bytes, whichever comes first.
constexpr size_t kMaxPath = 4096;
constexpr uint16_t kMaxReadChunk = 0xFFFF;
// INT 24h: AH bits 1-2 name the disk area (2 directory, 3 data), bit 3 says "fail" is an allowed answer,
// bit 0 clear is a read; AL answer 3 is fail; DI holds the error, 2 for drive not ready.
constexpr uint8_t kCriticalFailAllowed = 0x08;
constexpr uint8_t kCriticalDirectoryArea = 0x04;
constexpr uint8_t kCriticalDataArea = 0x06;
constexpr uint8_t kAnswerFail = 3;
constexpr uint16_t kDriveNotReady = 0x0002;
}  // namespace

Dos::Dos(Machine& machine) : machine_(machine) {}

Dos::~Dos() {
  for (std::FILE* f : files_) {
    if (f) std::fclose(f);
  }
}

void Dos::Fail(Registers& r, uint16_t code) {
  r.ax = code;
  r.set_carry(true);
}

void Dos::Int21(Registers& r) {
  // Cleared up front so every handler that does not call Fail returns with carry clear.
  r.set_carry(false);
  switch (r.ah()) {
    case 0x06:
      DirectConsoleOutput(r);
      return;
    case 0x09:
      PrintString(r);
      return;
    case 0x3D:
      Open(r);
      return;
    case 0x3E:
      Close(r);
      return;
    case 0x3F:
      Read(r);
      return;
    case 0x42:
      Seek(r);
      return;
    case 0x4C:
      machine_.Exit(r.al());
    case 0x62:
      r.bx = Machine::kPspSegment;
      return;
    default:
      Fail(r, kInvalidFunction);
      return;
  }
}

void Dos::ConsoleOut(uint8_t character) {
  machine_.Card().Teletype(character);
  machine_.EmitConsole(Cp437ToUtf8(character));
}

void Dos::PrintString(Registers& r) {
  // DOS prints up to the "$"; a text without one runs on through the segment, as it would on a PC.
  for (uint32_t i = 0; i < 0x10000; ++i) {
    // The offset wraps at 64 KB, so the text never leaves the DS segment.
    const uint8_t c = machine_.Read8(Linear(r.ds, static_cast<uint16_t>(r.dx + i)));
    if (c == '$') break;
    ConsoleOut(c);
  }
  r.set_al('$');
}

void Dos::DirectConsoleOutput(Registers& r) {
  // DL=FFh asks for input instead; there is no console input in this machine.
  if (r.dx % 256 == 0xFF) {
    r.set_al(0);
    r.flags = static_cast<uint16_t>(r.flags | Registers::kZeroFlag);
    return;
  }
  ConsoleOut(static_cast<uint8_t>(r.dx));
  r.set_al(static_cast<uint8_t>(r.dx));
}

std::string Dos::ReadPath(uint16_t segment, uint16_t offset) {
  std::string path;
  for (size_t i = 0; i < kMaxPath; ++i) {
    const uint8_t c = machine_.InspectByte(Linear(segment, static_cast<uint16_t>(offset + i)));
    if (c == 0) break;
    path.push_back(static_cast<char>(c));
  }
  return path;
}

void Dos::Open(Registers& r) {
  // Only read-only access exists in this machine: the program never writes files.
  if (r.al() != 0x00) {
    Fail(r, kAccessDenied);
    return;
  }
  if (InjectedFailure(DiskCall::Open, r)) return;
  std::FILE* f = nullptr;
  const std::string path = ReadPath(r.ds, r.dx);
  if (!path.empty()) f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Fail(r, kFileNotFound);
    return;
  }
  // The lowest free slot is reused first, so a closed handle's number comes back; handle 5 is slot
  // 0.
  for (size_t i = 0; i < files_.size(); ++i) {
    if (!files_[i]) {
      files_[i] = f;
      paths_[i] = path;
      r.ax = static_cast<uint16_t>(kFirstHandle + i);
      return;
    }
  }
  // Slots are only ever added at the end, so at most 250 host files are open; the next open fails
  // and its file is closed.
  if (files_.size() >= 250) {
    std::fclose(f);
    Fail(r, kTooManyOpenFiles);
    return;
  }
  files_.push_back(f);
  paths_.push_back(path);
  r.ax = static_cast<uint16_t>(kFirstHandle + files_.size() - 1);
}

Dos::State Dos::SaveState() const {
  State state;
  state.paths = paths_;
  for (size_t i = 0; i < files_.size(); ++i) {
    // A free handle is saved as position -1 with an empty path, which RestoreState reads as free.
    state.positions.push_back(files_[i] ? std::ftell(files_[i]) : -1);
    if (!files_[i]) state.paths[i].clear();
  }
  std::copy(std::begin(disk_calls_), std::end(disk_calls_), state.disk_calls);
  return state;
}

void Dos::RestoreState(const State& state) {
  for (size_t i = 0; i < files_.size(); ++i) {
    // A file still open at the same path keeps its stream; any other open one is closed before the
    // vector is resized.
    const bool keep = i < state.paths.size() && files_[i] && paths_[i] == state.paths[i];
    if (files_[i] && !keep) {
      std::fclose(files_[i]);
      files_[i] = nullptr;
    }
  }
  files_.resize(state.paths.size(), nullptr);
  paths_ = state.paths;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (state.paths[i].empty()) continue;
    // Files not open now are reopened by path and moved to their saved position; if fopen fails
    // the handle stays null while its path is kept.
    if (!files_[i]) files_[i] = std::fopen(state.paths[i].c_str(), "rb");
    if (files_[i]) std::fseek(files_[i], state.positions[i], SEEK_SET);
  }
  std::copy(std::begin(state.disk_calls), std::end(state.disk_calls), disk_calls_);
}

void Dos::Close(Registers& r) {
  // Handles below 5 give a negative index and fail like unknown ones.
  const int index = r.bx - kFirstHandle;
  if (index < 0 || static_cast<size_t>(index) >= files_.size() || !files_[static_cast<size_t>(index)]) {
    Fail(r, kInvalidHandle);
    return;
  }
  std::fclose(files_[static_cast<size_t>(index)]);
  files_[static_cast<size_t>(index)] = nullptr;
  paths_[static_cast<size_t>(index)].clear();
}

void Dos::Seek(Registers& r) {
  const int index = r.bx - kFirstHandle;
  if (index < 0 || static_cast<size_t>(index) >= files_.size() || !files_[static_cast<size_t>(index)]) {
    Fail(r, kInvalidHandle);
    return;
  }
  if (InjectedFailure(DiskCall::Seek, r)) return;
  std::FILE* f = files_[static_cast<size_t>(index)];
  // CX:DX is a signed 32-bit distance: CX=FFFFh, DX=FFFEh gives -2.
  const int32_t distance = static_cast<int32_t>((static_cast<uint32_t>(r.cx) << 16) | r.dx);
  int whence = SEEK_SET;
  switch (r.al()) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default:
      Fail(r, kInvalidFunction);
      return;
  }
  if (std::fseek(f, distance, whence) != 0) {
    Fail(r, kInvalidFunction);
    return;
  }
  const long position = std::ftell(f);
  // The new position goes back in DX:AX, so it must fit in 31 bits.
  if (position < 0 || position > 0x7FFFFFFFL) {
    Fail(r, kInvalidFunction);
    return;
  }
  r.dx = static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16);
  r.ax = static_cast<uint16_t>(position);
}

bool Dos::CriticalError(DiskCall kind) {
  Registers c{};
  const uint8_t area = kind == DiskCall::Open ? kCriticalDirectoryArea : kCriticalDataArea;
  // AH is 0Ch for an open and 0Eh for a seek or read.
  c.ax = static_cast<uint16_t>((kCriticalFailAllowed | area) << 8);  // AL=0: drive A:
  c.di = kDriveNotReady;
  machine_.Interrupt(0x24, c);
  return c.al() == kAnswerFail;
}

bool Dos::InjectedFailure(DiskCall kind, Registers& r) {
  // Both counters rise before the check, so failed calls still count, and the numbering is the
  // same whether or not a fault is armed.
  ++disk_calls_[static_cast<int>(DiskCall::Any)];
  ++disk_calls_[static_cast<int>(kind)];
  if (call_observer_) call_observer_(kind, disk_calls_[static_cast<int>(DiskCall::Any)]);
  const DiskFault& fault = machine_.config().fail_disk;
  // The counter compared is the fault's own kind: "3:read" fires on the third read, "3" on the
  // third file call of any kind.
  if (!fault.Armed() || disk_calls_[static_cast<int>(fault.kind)] != fault.call) return false;
  if (fault.kind != DiskCall::Any && fault.kind != kind) return false;
  if (fault.failure == DiskFailure::Error) {
    Fail(r, kAccessDenied);
    return true;
  }
  // Retry and ignore are not offered by this disk: every answer but "fail" also fails the call.
  CriticalError(kind);
  Fail(r, kFailOnInt24);
  return true;
}

void Dos::Read(Registers& r) {
  const int index = r.bx - kFirstHandle;
  if (index < 0 || static_cast<size_t>(index) >= files_.size() || !files_[static_cast<size_t>(index)]) {
    Fail(r, kInvalidHandle);
    return;
  }
  if (InjectedFailure(DiskCall::Read, r)) return;
  std::FILE* f = files_[static_cast<size_t>(index)];
  uint16_t done = 0;
  const uint16_t want = r.cx;
  uint8_t chunk[512];
  // Reads go through a 512-byte buffer; a short fread means end of file or an error and ends the
  // loop. CX=1000 reads 512, then 488, and AX is 1000.
  while (done < want && done < kMaxReadChunk) {
    const size_t n = std::fread(chunk, 1, std::min<size_t>(sizeof chunk, want - done), f);
    for (size_t i = 0; i < n; ++i) {
      // DS:DX plus the count wraps at 64 KB, so a long read stays inside the segment.
      machine_.Write8(Linear(r.ds, static_cast<uint16_t>(r.dx + done + i)), chunk[i]);
    }
    done = static_cast<uint16_t>(done + n);
    if (n < sizeof chunk) break;
  }
  // Bytes already copied stay in memory, but the call reports only the error.
  if (std::ferror(f)) {
    std::clearerr(f);
    Fail(r, kReadFault);
    return;
  }
  r.ax = done;
}

}  // namespace machine

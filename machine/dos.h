// MS-DOS INT 21h over host files: the services the reader uses, with DOS's error conventions (carry set,
// error code in AX) and its critical-error path through the INT 24h vector.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "machine/disk_fault.h"
#include "machine/registers.h"

namespace machine {

class Machine;

class Dos {
 public:
  explicit Dos(Machine& machine);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  void Int21(Registers& registers);

  // DOS error codes returned in AX with the carry flag.
  static constexpr uint16_t kFileNotFound = 0x02;
  static constexpr uint16_t kTooManyOpenFiles = 0x04;
  static constexpr uint16_t kInvalidHandle = 0x06;
  static constexpr uint16_t kInvalidFunction = 0x01;
  static constexpr uint16_t kAccessDenied = 0x05;
  static constexpr uint16_t kReadFault = 0x1E;
  static constexpr uint16_t kFailOnInt24 = 0x53;

  uint32_t ReadCount() const { return DiskCalls(DiskCall::Read); }
  // File calls made so far (open, seek, read), of one kind or of any.
  uint32_t DiskCalls(DiskCall kind) const { return disk_calls_[static_cast<int>(kind)]; }
  // Told of every file call before it is carried out, with its number among all calls; for tests that
  // need to know what the program was doing at a call.
  using CallObserver = std::function<void(DiskCall kind, uint32_t number)>;
  void SetCallObserver(CallObserver observer) { call_observer_ = std::move(observer); }

  // What a snapshot of the machine keeps of DOS: the open files with their positions, and the counts.
  struct State {
    std::vector<std::string> paths;  // by handle; empty for a free one
    std::vector<long> positions;
    uint32_t disk_calls[kDiskCallKinds] = {};
  };
  State SaveState() const;
  // Files opened since are closed; files closed since are opened again.
  void RestoreState(const State& state);

 private:
  void PrintString(Registers& registers);
  void DirectConsoleOutput(Registers& registers);
  void Open(Registers& registers);
  void Seek(Registers& registers);
  void Read(Registers& registers);
  void Close(Registers& registers);
  void ConsoleOut(uint8_t character);
  // Counts a file call and, when it is the one the configured fault names, fails it; true when it did.
  bool InjectedFailure(DiskCall kind, Registers& registers);
  // Asks the INT 24h handler what to do about a failed disk access; true when the call is to fail.
  bool CriticalError(DiskCall kind);
  std::string ReadPath(uint16_t segment, uint16_t offset);
  static void Fail(Registers& registers, uint16_t code);

  Machine& machine_;
  static constexpr int kFirstHandle = 5;  // 0-4 are the standard devices
  std::vector<std::FILE*> files_;
  std::vector<std::string> paths_;  // beside files_
  uint32_t disk_calls_[kDiskCallKinds] = {};
  CallObserver call_observer_;
};

}  // namespace machine

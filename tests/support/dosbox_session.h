// Runs a DOS program in DOSBox (Debian's dosbox) on a private Xvfb display, as a person at a PC would:
// keys through xdotool, screenshots through DOSBox's own capture key, the exit status and the console
// output through the DOS shell. Every wait has a time limit, so a hung program fails a test, never CI.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/blpack/png_file.h"

namespace testing_support {

struct DosboxRun {
  // DOSBox's machine: "vgaonly", "ega", "cga" or "hercules".
  std::string machine = "vgaonly";
  // Files copied into drive C: (host path, DOS name).
  std::vector<std::pair<std::string, std::string>> files;
  // Shell lines after "C:": `before`, then `program`, whose ERRORLEVEL goes into STATUS.TXT, then
  // `after`; DONE.TXT is written last.
  std::vector<std::string> before;
  std::string program;
  std::vector<std::string> after;
};

class DosboxSession {
 public:
  // Why DOSBox cannot run here (a program missing), or nothing when it can.
  static std::optional<std::string> Unavailable();

  // Starts Xvfb and DOSBox in a fresh folder named after the running test. Check Started() afterwards.
  explicit DosboxSession(const DosboxRun& run);
  ~DosboxSession();
  DosboxSession(const DosboxSession&) = delete;
  DosboxSession& operator=(const DosboxSession&) = delete;

  // Empty when DOSBox runs; otherwise what went wrong.
  const std::string& Problem() const { return problem_; }

  // A key held for a while and let go (xdotool key names: Escape, Return, space, Down...).
  void Tap(const std::string& key) { Hold(key, std::chrono::milliseconds(150)); }
  void Hold(const std::string& key, std::chrono::milliseconds held);
  // DOSBox's screenshot of what it shows now, or an empty image after the time limit.
  blpack::RgbaImage Capture();
  // Takes screenshots until `accept` says yes or the time runs out; returns the last one.
  template <typename Accept>
  blpack::RgbaImage CaptureUntil(Accept accept, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    blpack::RgbaImage shot;
    do {
      shot = Capture();
      if (!shot.rgba.empty() && accept(shot)) break;
    } while (std::chrono::steady_clock::now() < end);
    return shot;
  }
  // Waits for the shell lines to finish (DONE.TXT); the ERRORLEVEL (0, 1 or 7) or -1 after the limit.
  int WaitForExitStatus(std::chrono::seconds limit);
  // A file on drive C:, as DOS wrote it.
  std::string DriveFile(const std::string& dos_name) const;
  const std::string& Folder() const { return folder_; }

 private:
  bool StartXvfb();
  bool StartDosbox(const DosboxRun& run);
  bool FindWindow();
  std::string Xdotool(const std::vector<std::string>& arguments);

  std::string folder_;
  std::string drive_;
  std::string captures_;
  std::string display_;
  std::string window_;
  std::string problem_;
  pid_t xvfb_ = -1;
  pid_t dosbox_ = -1;
  size_t captured_ = 0;
};

}  // namespace testing_support

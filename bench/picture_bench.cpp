// Decoding the sample issue's pictures: our loader on VGA beside three ILBM decoders nobody here wrote, on
// the same files in the same run: FFmpeg's iff_ilbm decoder and SDL2_image's loader in this process, and
// netpbm's ilbmtoppm, which is a program of its own and so pays for its process start every time.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "core/memory_arena.h"
#include "display/adapter.h"
#include "picture/ilbm_loader.h"
#include "core/view_state.h"
#include "tests/support/ilbm_chunks.h"
#include "tests/support/issue_pictures.h"
#include "tests/support/process.h"
#include "tests/support/virtual_pc.h"

namespace {

constexpr uint8_t kVga = 19;
constexpr uint8_t kCga = 6;

struct BenchPicture {
  std::string name;
  std::string bytes;
  std::string path;  // the same bytes as a file, for ilbmtoppm
  testing_support::IlbmHeader header;
};

// Seconds per decode of one loop: on the wall clock, and on this thread's CPU clock, which a machine
// shared with other work disturbs far less.
struct LoopSeconds {
  double wall = 0;
  double cpu = 0;
};

// Our loader's seconds per decode, by picture, every repetition of it, for the others' ratios.
std::map<std::string, std::vector<LoopSeconds>>& OurSeconds() {
  static std::map<std::string, std::vector<LoopSeconds>> seconds;
  return seconds;
}

// The median of our repetitions on one clock: one slow repetition of ours does not make every ratio.
double OurMedian(const std::vector<LoopSeconds>& runs, bool cpu) {
  std::vector<double> values;
  for (const LoopSeconds& run : runs) values.push_back(cpu ? run.cpu : run.wall);
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class LoopTimer {
 public:
  LoopTimer() : wall_start_(std::chrono::steady_clock::now()), cpu_start_(ThreadCpuSeconds()) {}
  LoopSeconds SecondsPer(benchmark::State& state) const {
    if (state.iterations() == 0) return {};
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start_;
    const auto iterations = static_cast<double>(state.iterations());
    return {wall.count() / iterations, (ThreadCpuSeconds() - cpu_start_) / iterations};
  }

 private:
  std::chrono::steady_clock::time_point wall_start_;
  double cpu_start_;
};

void SetThroughput(benchmark::State& state, const BenchPicture& picture) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.bytes.size()));
  state.counters["pixels"] =
      benchmark::Counter(static_cast<double>(picture.header.width) * picture.header.height *
                             static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// How many times longer the other decoder took than ours on this picture; above 1, ours is faster. Decoders
// in this process are compared on CPU time; a program of its own (ilbmtoppm) on the wall clock, as its
// CPU time is not this process's.
enum class Clock { kCpu, kWall };
void SetRatioToOurs(benchmark::State& state, const BenchPicture& picture, const LoopSeconds& theirs, Clock clock) {
  const auto ours = OurSeconds().find(picture.name);
  if (ours == OurSeconds().end()) return;
  const double our_seconds = OurMedian(ours->second, clock == Clock::kCpu);
  const double their_seconds = clock == Clock::kCpu ? theirs.cpu : theirs.wall;
  if (our_seconds > 0) state.counters["their_time/ours"] = their_seconds / our_seconds;
}

std::string OurPath(const testing_support::IlbmHeader& header) {
  if (header.planes == 1) return "dithered to 1 bit";
  if (header.planes == 5) return "chunky 320x200";
  return "planar " + std::to_string(header.planes) + " planes";
}

// FindEntry and LoadIlbm into the arena, through the scrambled archive of the sample issue: on VGA (the
// colour paths, compared with the other decoders) or on CGA, where every picture is dithered to one bit.
void BM_PictureOurs(benchmark::State& state, const BenchPicture& picture, uint8_t adapter) {
  machine::MachineConfig config;
  config.program_path = BL8_SAMPLE_ISSUE;
  testing_support::VirtualPc vpc(config);
  bool opened = false;
  vpc.Run([&] { opened = SetUpArena().ok() && OpenArchive().ok(); });
  if (!opened) {
    state.SkipWithError("the sample issue did not open");
    return;
  }
  AdapterKind = adapter;
  const LoopTimer timer;
  for (auto _ : state) {
    LoadPurpose = Purpose::Picture;
    uint16_t size = 0;
    if (FindEntry(picture.name.c_str(), size).failed || LoadIlbm().failed) {
      state.SkipWithError("our loader refused the picture");
      return;
    }
    CloseEntry();
    ReleaseBlock(PageImage);
  }
  SetThroughput(state, picture);
  if (adapter != kVga) {
    state.SetLabel("dithered to 1 bit on CGA");
    return;
  }
  OurSeconds()[picture.name].push_back(timer.SecondsPer(state));
  state.SetLabel(OurPath(picture.header));
}

// IMG_LoadLBM_RW from memory into a paletted surface.
void BM_PictureSdlImage(benchmark::State& state, const BenchPicture& picture) {
  const LoopTimer timer;
  for (auto _ : state) {
    SDL_RWops* source = SDL_RWFromConstMem(picture.bytes.data(), static_cast<int>(picture.bytes.size()));
    SDL_Surface* surface = IMG_LoadLBM_RW(source);
    SDL_RWclose(source);
    if (!surface) {
      state.SkipWithError(IMG_GetError());
      return;
    }
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
  }
  SetThroughput(state, picture);
  SetRatioToOurs(state, picture, timer.SecondsPer(state), Clock::kCpu);
  state.SetLabel("paletted surface");
}

// FFmpeg's ILBM decoder takes the BODY as one packet and BMHD, CMAP and the rest of the header as the
// stream's extradata in a layout of its own, which its iff demuxer builds. So the demuxer reads the file
// from memory once, outside the timed loop, and the loop times only the decoder: one packet in, one frame
// of colour indices (PAL8) out.
class FfmpegIlbmDecoder {
 public:
  explicit FfmpegIlbmDecoder(const std::string& bytes) : bytes_(bytes) {
    if (!Demux()) return;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_IFF_ILBM);
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    if (!codec || !codec_ || !frame_) {
      Fail("no iff_ilbm decoder");
    } else if (avcodec_parameters_to_context(codec_, format_->streams[0]->codecpar) < 0) {
      Fail("the decoder took no parameters");
    } else {
      codec_->thread_count = 1;
      if (avcodec_open2(codec_, codec, nullptr) < 0) Fail("the decoder did not open");
    }
  }
  ~FfmpegIlbmDecoder() {
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    av_packet_free(&packet_);
    avformat_close_input(&format_);
    if (io_) av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  FfmpegIlbmDecoder(const FfmpegIlbmDecoder&) = delete;
  FfmpegIlbmDecoder& operator=(const FfmpegIlbmDecoder&) = delete;

  const std::string& error() const { return error_; }

  // One whole picture; the frame goes back to the decoder's pool, as a caller done with it would.
  bool Decode() {
    if (avcodec_send_packet(codec_, packet_) < 0 || avcodec_receive_frame(codec_, frame_) < 0) {
      return Fail("the decoder refused the picture");
    }
    benchmark::DoNotOptimize(frame_->data[0]);
    av_frame_unref(frame_);
    return true;
  }

  bool GivesColourIndices() const { return codec_ && codec_->pix_fmt == AV_PIX_FMT_PAL8; }

 private:
  static int ReadFromMemory(void* opaque, uint8_t* destination, int size) {
    auto* self = static_cast<FfmpegIlbmDecoder*>(opaque);
    const size_t left = self->bytes_.size() - self->position_;
    const size_t count = std::min(left, static_cast<size_t>(size));
    if (count == 0) return AVERROR_EOF;
    std::copy_n(self->bytes_.data() + self->position_, count, destination);
    self->position_ += count;
    return static_cast<int>(count);
  }

  static int64_t SeekInMemory(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<FfmpegIlbmDecoder*>(opaque);
    const auto size = static_cast<int64_t>(self->bytes_.size());
    if (whence & AVSEEK_SIZE) return size;
    int64_t target = offset;
    if ((whence & 3) == SEEK_CUR) target += static_cast<int64_t>(self->position_);
    if ((whence & 3) == SEEK_END) target += size;
    if (target < 0 || target > size) return AVERROR(EINVAL);
    self->position_ = static_cast<size_t>(target);
    return target;
  }

  bool Demux() {
    constexpr int kIoBufferSize = 4096;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    io_ = avio_alloc_context(buffer, kIoBufferSize, 0, this, ReadFromMemory, nullptr, SeekInMemory);
    format_ = avformat_alloc_context();
    packet_ = av_packet_alloc();
    if (!buffer || !io_ || !format_ || !packet_) return Fail("out of memory");
    format_->pb = io_;
    if (avformat_open_input(&format_, nullptr, av_find_input_format("iff"), nullptr) < 0) {
      return Fail("the iff demuxer refused the file");
    }
    if (format_->nb_streams != 1 || av_read_frame(format_, packet_) < 0) return Fail("no BODY packet");
    return true;
  }

  bool Fail(const char* why) {
    if (error_.empty()) error_ = why;
    return false;
  }

  const std::string& bytes_;
  size_t position_ = 0;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  std::string error_;
};

void BM_PictureFfmpeg(benchmark::State& state, const BenchPicture& picture) {
  av_log_set_level(AV_LOG_QUIET);
  FfmpegIlbmDecoder decoder(picture.bytes);
  if (!decoder.error().empty()) {
    state.SkipWithError(decoder.error().c_str());
    return;
  }
  const LoopTimer timer;
  for (auto _ : state) {
    if (!decoder.Decode()) {
      state.SkipWithError(decoder.error().c_str());
      return;
    }
  }
  SetThroughput(state, picture);
  SetRatioToOurs(state, picture, timer.SecondsPer(state), Clock::kCpu);
  state.SetLabel(decoder.GivesColourIndices() ? "colour indices (PAL8)" : "not PAL8");
}

// ilbmtoppm on the file, its PPM thrown away: process start included.
void BM_PictureIlbmtoppmProcess(benchmark::State& state, const BenchPicture& picture, const std::string& program) {
  const LoopTimer timer;
  for (auto _ : state) {
    if (testing_support::RunProcessDiscardingOutput({program, picture.path}) != 0) {
      state.SkipWithError("ilbmtoppm failed");
      return;
    }
  }
  SetThroughput(state, picture);
  SetRatioToOurs(state, picture, timer.SecondsPer(state), Clock::kWall);
  state.SetLabel("includes process start");
}

// What starting any program costs, the floor under every ilbmtoppm figure.
void BM_PictureProcessStartOnly(benchmark::State& state, const std::string& program) {
  for (auto _ : state) {
    if (testing_support::RunProcessDiscardingOutput({program}) != 0) {
      state.SkipWithError("the program failed");
      return;
    }
  }
  state.SetLabel(program);
}

std::vector<BenchPicture> LoadPictures() {
  std::vector<BenchPicture> pictures;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bl8-bench-pictures";
  std::filesystem::create_directories(dir);
  for (testing_support::IssuePicture& p : testing_support::IssuePictures(BL8_SAMPLE_ISSUE)) {
    const std::optional<testing_support::IlbmHeader> header = testing_support::ReadIlbmHeader(p.bytes);
    if (!header) continue;
    const std::string path = (dir / p.name).string();
    std::ofstream(path, std::ios::binary) << p.bytes;
    pictures.push_back({p.name, std::move(p.bytes), path, *header});
  }
  return pictures;
}

// Per picture: ours first, so the others can state their time against it.
bool RegisterPictureBenchmarks() {
  std::vector<BenchPicture> pictures;
  try {
    pictures = LoadPictures();
  } catch (const std::exception& e) {
    const std::string why = e.what();
    benchmark::RegisterBenchmark("Picture/NoSampleIssue", [why](benchmark::State& state) {
      for (auto _ : state) {
      }
      state.SkipWithError(why.c_str());
    });
    return false;
  }
  const std::optional<std::string> ilbmtoppm = testing_support::FindProgram("ilbmtoppm");
  const std::optional<std::string> true_program = testing_support::FindProgram("true");
  for (const BenchPicture& picture : pictures) {
    benchmark::RegisterBenchmark(("Picture/Ours/" + picture.name).c_str(), BM_PictureOurs, picture, kVga)->UseRealTime();
    benchmark::RegisterBenchmark(("Picture/OursOnCga/" + picture.name).c_str(), BM_PictureOurs, picture, kCga)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Picture/Ffmpeg/" + picture.name).c_str(), BM_PictureFfmpeg, picture)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Picture/SdlImage/" + picture.name).c_str(), BM_PictureSdlImage, picture)
        ->UseRealTime();
    if (ilbmtoppm) {
      benchmark::RegisterBenchmark(("Picture/IlbmtoppmProcess/" + picture.name).c_str(), BM_PictureIlbmtoppmProcess,
                                   picture, *ilbmtoppm)
          ->UseRealTime();
    }
  }
  if (true_program) {
    benchmark::RegisterBenchmark("Picture/ProcessStartOnly", BM_PictureProcessStartOnly, *true_program)
        ->UseRealTime();
  }
  return true;
}

[[maybe_unused]] const bool kPictureBenchmarksRegistered = RegisterPictureBenchmarks();

}  // namespace

#include "tests/support/virtual_pc.h"

#include <algorithm>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "archive/text_stream.h"
#include "core/memory_arena.h"
#include "display/adapter.h"
#include "display/hercules.h"
#include "display/video_mode.h"
#include "picture/ilbm_loader.h"
#include "platform/host/host_platform.h"
#include "reader/article.h"
#include "reader/menu.h"
#include "reader/page_renderer.h"
#include "reader/title_line.h"
#include "reader/view_state.h"

namespace testing_support {

VirtualPc::VirtualPc(machine::MachineConfig config) : machine_(std::make_unique<machine::Machine>(config)) {
  machine_->SetConsoleSink([this](const std::string& text) { console_ += text; });
  platform::host::Bind(machine_.get());
  ResetReaderState();
}

VirtualPc::~VirtualPc() {
  if (platform::host::Bound() == machine_.get()) platform::host::Bind(nullptr);
}

int VirtualPc::Run(const std::function<void()>& program) { return machine_->Run(program); }

std::string VirtualPc::Bytes(uint16_t segment, uint16_t offset, size_t count) const {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out.push_back(static_cast<char>(machine_->InspectByte(machine::Linear(segment, static_cast<uint16_t>(offset + i)))));
  }
  return out;
}

std::string VirtualPc::LinearBytes(uint32_t linear, size_t count) const {
  std::string out;
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char>(machine_->InspectByte(static_cast<uint32_t>(linear + i))));
  return out;
}

void ResetReaderState() {
  ArenaNext = ArenaTop = ArenaMark = 0;
  ArchiveFile = ArchiveDirectory = ArchiveDirectoryLength = 0;
  AdapterKind = 0;
  EmptyReadBuffer();
  EntryBytesLeft = 0;
  FormBytesLeft = 0;
  ByteParity = 0;
  SavedBiosMode = 0;
  VideoSpeed = 0;
  SavedInt10Vector = platform::FarPtr{0, 0};
  TextKind = TextType::LfText;
  WideFlag = 0;
  BitmapHeader = {};
  Palette = {};
  ChunkStage = 0;
  LoadPurpose = Purpose::Picture;
  std::fill(std::begin(IconSheet), std::end(IconSheet), 0);
  std::fill(std::begin(FontSheet), std::end(FontSheet), 0);
  std::fill(std::begin(RowBuffer), std::end(RowBuffer), 0);
  ViewMode = View::Menu;
  HighlightOff = 0;
  PageImage = 0;
  MenuText = 0;
  std::fill(std::begin(MenuPageIndex), std::end(MenuPageIndex), 0);
  MenuPage = 0;
  CurrentLink = 0;
  std::fill(std::begin(TitleBuffer), std::end(TitleBuffer), 0);
  std::fill(std::begin(LinkTable), std::end(LinkTable), 0);
  std::fill(std::begin(LinkFlags), std::end(LinkFlags), 0);
  FirstPageFlag = LastPageFlag = 0;
  ArticleText = 0;
  std::fill(std::begin(ArticlePageIndex), std::end(ArticlePageIndex), 0);
  ArticlePage = 0;
}

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  // Per process: ctest runs test programs side by side.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bl8-tests-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path.string();
}

}  // namespace testing_support

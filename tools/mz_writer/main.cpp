// mz_writer IMAGE -o OUTPUT --stack SP [--entry IP]
// Puts an MS-DOS EXE header in front of a flat real-mode image whose code, data and stack share the
// segment it is loaded at. The header asks DOS for no minimum and for the maximum of extra memory, so
// the program owns the largest free block and finds its top in its PSP.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tools/mz_writer/mz_header.h"

namespace {

constexpr const char* kUsage = "usage: mz_writer IMAGE -o OUTPUT --stack SP [--entry IP]";

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "mz_writer: " << message << "\n";
  std::exit(1);
}

std::optional<uint16_t> ParseWord(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (*end != '\0' || value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  std::string image_path;
  std::string output_path;
  std::optional<uint16_t> stack;
  uint16_t entry = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "-o" && has_value) {
      output_path = argv[++i];
    } else if (arg == "--stack" && has_value) {
      stack = ParseWord(argv[++i]);
      if (!stack) Fail("--stack needs a number from 0 to 0xFFFF");
    } else if (arg == "--entry" && has_value) {
      const auto value = ParseWord(argv[++i]);
      if (!value) Fail("--entry needs a number from 0 to 0xFFFF");
      entry = *value;
    } else if (image_path.empty() && !arg.empty() && arg[0] != '-') {
      image_path = arg;
    } else {
      Fail(kUsage);
    }
  }
  if (image_path.empty() || output_path.empty() || !stack) Fail(kUsage);

  std::ifstream in(image_path, std::ios::binary);
  if (!in) Fail(image_path + ": cannot open it");
  const std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  mz::Layout layout;
  layout.image_size = static_cast<uint32_t>(image.size());
  layout.entry_offset = entry;
  layout.stack_pointer = *stack;
  if (image.size() > mz::kMaxImageSize) layout.image_size = mz::kMaxImageSize + 1;
  if (const std::string problem = mz::LayoutProblem(layout); !problem.empty()) Fail(image_path + ": " + problem);

  const auto header = mz::EncodeHeader(layout);
  std::ofstream out(output_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  if (!out.flush()) Fail(output_path + ": cannot write it");
  return 0;
}

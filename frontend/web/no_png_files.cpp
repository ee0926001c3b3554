// The page keeps no files of its own: a script's shot commands have nowhere to write, and say so.
#include "frontend/png_writer.h"

namespace frontend {

bool WritePng(const std::string& path, int, int, const uint8_t*, std::string& error) {
  error = path + ": the web page writes no PNG files; take screenshots with bl8 --headless --shots";
  return false;
}

bool ReadPng(const std::string& path, int&, int&, std::vector<uint8_t>&, std::string& error) {
  error = path + ": the web page reads no PNG files";
  return false;
}

}  // namespace frontend

// sample_pictures NAME WIDTHxHEIGHT -o PICTURE.png: draws one of the sample issue's pictures as a
// truecolour PNG, which `blpack ilbm` converts. Same arguments, same PNG, on every build.
#include <charconv>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/blpack/png_file.h"
#include "tools/sample_pictures/canvas.h"
#include "tools/sample_pictures/pictures.h"

namespace {

// Lists every entry from PicturesBegin up to PicturesEnd, in table order.
void PrintUsage() {
  std::cerr << "usage: sample_pictures NAME WIDTHxHEIGHT -o PICTURE.png\npictures:\n";
  for (const sample_pictures::PictureKind* kind = sample_pictures::PicturesBegin();
       kind != sample_pictures::PicturesEnd(); ++kind)
    std::cerr << "  " << kind->name << ": " << kind->description << "\n";
}

// Accepts only a whole decimal number with nothing after it, from 1 to 4096: "0", "5000", "-3" and
// "12a" all fail.
bool ParseNumber(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 4096;
}

// Splits at the first 'x', so "320x200" gives 320 and 200, while "320x200x2" fails because its
// height text "200x2" has trailing characters; a missing 'x' or an empty side also fails.
bool ParseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  return x != std::string_view::npos && ParseNumber(text.substr(0, x), width) &&
         ParseNumber(text.substr(x + 1), height);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  // Only with exactly four arguments is argv[1] looked up, and the short-circuit below then reads
  // argv[2] to argv[4] only when they exist.
  const sample_pictures::PictureKind* kind = argc == 5 ? sample_pictures::FindPicture(argv[1]) : nullptr;
  if (kind == nullptr || !ParseSize(argv[2], width, height) || std::string(argv[3]) != "-o") {
    PrintUsage();
    // Exit code 2 means bad arguments, 1 a drawing or writing error, 0 success.
    return 2;
  }
  try {
    sample_pictures::Canvas canvas(width, height);
    kind->draw(canvas);
    blpack::WriteRgbPng(argv[4], static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                        canvas.RgbBytes());
  } catch (const std::exception& e) {
    std::cerr << "sample_pictures: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

/*
 * Converts between RgbPicture and binary P6 PPM. EncodePpm writes a minimal header and then the
 * raw bytes. DecodePpm parses the header's three numbers, accepts only maxval 255 and requires
 * exactly width x height x 3 pixel bytes after the header, reporting the reason for any refusal
 * through `problem`.
 */
#include "tests/support/ppm_file.h"

#include <cctype>
#include <vector>

namespace testing_support {

std::string EncodePpm(const RgbPicture& picture) {
  std::string out = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  out.append(picture.rgb.begin(), picture.rgb.end());
  return out;
}

std::optional<RgbPicture> DecodePpm(const std::string& ppm, std::string& problem) {
  if (ppm.compare(0, 2, "P6") != 0) {
    problem = "not a binary PPM";
    return std::nullopt;
  }
  // Width, height and maxval, with whitespace and '#' comments between; one whitespace byte ends the header.
  std::vector<uint64_t> numbers;
  size_t at = 2;
  while (numbers.size() < 3 && at < ppm.size()) {
    const unsigned char c = static_cast<unsigned char>(ppm[at]);
    if (c == '#') {
      // A comment runs to its newline, and the newline is then skipped as whitespace.
      at = ppm.find('\n', at);
      if (at == std::string::npos) break;
    } else if (std::isdigit(c)) {
      uint64_t value = 0;
      // Digits stop accumulating once the value reaches 2^24, so a long number cannot overflow;
      // any digits left over start another number.
      while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at])) && value < (1u << 24)) {
        value = value * 10 + static_cast<uint64_t>(ppm[at++] - '0');
      }
      numbers.push_back(value);
    } else if (std::isspace(c)) {
      ++at;
    } else {
      break;
    }
  }
  if (numbers.size() != 3 || at >= ppm.size() || !std::isspace(static_cast<unsigned char>(ppm[at]))) {
    problem = "the PPM header is damaged";
    return std::nullopt;
  }
  if (numbers[2] != 255) {
    problem = "maxval " + std::to_string(numbers[2]) + ", not 255";
    return std::nullopt;
  }
  RgbPicture picture{static_cast<uint32_t>(numbers[0]), static_cast<uint32_t>(numbers[1]), {}};
  const size_t bytes = size_t{picture.width} * picture.height * 3;
  // at is the single whitespace byte that ends the header, and the pixels begin at at + 1; a 2x1
  // picture needs exactly 6 bytes.
  if (ppm.size() - (at + 1) != bytes) {
    problem = std::to_string(ppm.size() - (at + 1)) + " pixel bytes for " + std::to_string(picture.width) + "x" +
              std::to_string(picture.height);
    return std::nullopt;
  }
  picture.rgb.assign(ppm.begin() + static_cast<long>(at + 1), ppm.end());
  return picture;
}

}  // namespace testing_support

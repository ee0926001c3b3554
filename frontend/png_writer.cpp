/*
 * Moves frames to and from PNG files through libpng's simplified png_image interface. Writing
 * first packs each pixel to three bytes; reading asks libpng for 8-bit RGBA at the file's own
 * size. Failures come back as text holding the path and libpng's message.
 */
#include "frontend/png_writer.h"

#include <png.h>

#include <cstring>

namespace frontend {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // rgba must hold width * height * 4 bytes; only the first three bytes of each pixel are kept.
  for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) std::memcpy(&rgb[j], &rgba[i], 3);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    error = "cannot write " + path + ": " + image.message;
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
             std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  // The format is set after begin_read, so PNG_IMAGE_SIZE gives width * height * 4 for the buffer.
  rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace frontend

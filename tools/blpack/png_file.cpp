/*
 * Reads and writes PNG files through libpng's simplified interface. PngImage owns one png_image,
 * zeroed and versioned as that interface requires, and frees it when it goes out of scope, so
 * every throw releases libpng's state. ReadPng reads only the header first, checks the size
 * limits, and then decodes into a buffer of 4 bytes per pixel. Both writers share WritePng, which
 * encodes to memory and then writes the bytes through ReplacingOutput.
 */
#include "tools/blpack/png_file.h"

#include <png.h>

#include <cstring>

#include "tools/blpack/errors.h"
#include "tools/blpack/host_files.h"

namespace blpack {
namespace {

// Frees libpng's state on every way out.
class PngImage {
 public:
  PngImage() {
    // The simplified interface needs a zeroed struct with version set before any begin or write
    // call.
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  png_image* get() { return &image_; }
  png_image* operator->() { return &image_; }

 private:
  png_image image_;
};

}  // namespace

RgbaImage ReadPng(const std::filesystem::path& path, uint32_t max_width, uint32_t max_height) {
  OpenForReading(path);  // a clear message for a missing file or a folder
  const std::string shown = Shown(path);
  PngImage image;
  if (!png_image_begin_read_from_file(image.get(), path.c_str())) {
    throw ToolError(shown + ": not a readable PNG picture (" + image->message + ")");
  }
  // The header has been read but no pixels yet, so oversized pictures are refused before decoding.
  if (image->width > max_width || image->height > max_height) {
    throw ToolError(shown + ": the picture is " + std::to_string(image->width) + "x" +
                    std::to_string(image->height) + " pixels, larger than " + std::to_string(max_width) +
                    "x" + std::to_string(max_height));
  }
  // Asks libpng to convert whatever the file holds to 8-bit RGBA.
  image->format = PNG_FORMAT_RGBA;
  RgbaImage result{image->width, image->height, {}};
  // With a packed RGBA format this is width x height x 4 bytes, for example 215040 for 640x84.
  result.rgba.resize(PNG_IMAGE_SIZE(*image.get()));
  // A stride of 0 means rows are packed, and no colour map is wanted.
  if (!png_image_finish_read(image.get(), nullptr, result.rgba.data(), 0, nullptr)) {
    throw ToolError(shown + ": the PNG picture is damaged (" + image->message + ")");
  }
  return result;
}

namespace {

void WritePng(const std::filesystem::path& path, uint32_t width, uint32_t height, uint32_t format,
              const std::vector<uint8_t>& pixels) {
  PngImage image;
  image->width = width;
  image->height = height;
  image->format = format;
  // The buffer must be exactly one packed picture, for example 53760 bytes for a 640x84 grey
  // picture or 161280 for RGB.
  if (pixels.size() != PNG_IMAGE_SIZE(*image.get()))
    throw ToolError(Shown(path) + ": the pixels do not match a " + std::to_string(width) + "x" +
                    std::to_string(height) + " picture");
  png_alloc_size_t size = 0;
  // With no buffer, libpng only reports the encoded size.
  if (!png_image_write_to_memory(image.get(), nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    throw ToolError(Shown(path) + ": cannot encode it as PNG (" + image->message + ")");
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(image.get(), bytes.data(), &size, 0, pixels.data(), 0, nullptr)) {
    throw ToolError(Shown(path) + ": cannot encode it as PNG (" + image->message + ")");
  }
  // The second call may produce fewer bytes than the first predicted.
  bytes.resize(size);
  ReplacingOutput out(path);
  out.Write(bytes);
  out.Commit();
}

}  // namespace

void WriteGreyPng(const std::filesystem::path& path, uint32_t width, uint32_t height,
                  const std::vector<uint8_t>& grey) {
  WritePng(path, width, height, PNG_FORMAT_GRAY, grey);
}

void WriteRgbPng(const std::filesystem::path& path, uint32_t width, uint32_t height,
                 const std::vector<uint8_t>& rgb) {
  WritePng(path, width, height, PNG_FORMAT_RGB, rgb);
}

}  // namespace blpack

// PNG files of displayed frames: script shots at the card's native resolution, window screenshots at the
// presentation size, and the golden images the tests compare against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Writes width x height RGBA pixels (alpha is dropped: frames are opaque). False with a message on failure.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error);
// Reads any PNG as 8-bit RGBA. False with a message on failure.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
             std::string& error);

}  // namespace frontend

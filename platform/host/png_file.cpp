#include "platform/host/png_file.h"

#include <png.h>

#include <cstring>

namespace pc {

bool WritePng(const std::string& path, const Frame& frame, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = frame.width;
  image.height = frame.height;
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, frame.rgb.data(), 0, nullptr)) return true;
  *error = "cannot write the screenshot " + path + ": " + image.message;
  return false;
}

bool ReadPng(const std::string& path, Frame& frame, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = "cannot read " + path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  frame.width = static_cast<uint16_t>(image.width);
  frame.height = static_cast<uint16_t>(image.height);
  frame.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, frame.rgb.data(), 0, nullptr)) {
    *error = "cannot read " + path + ": " + image.message;
    return false;
  }
  return true;
}

}  // namespace pc

// PNG files through libpng.
#pragma once

#include <string>

#include "platform/host/video_render.h"

namespace pc {

bool WritePng(const std::string& path, const Frame& frame, std::string* error);
// Reads an 8-bit RGB picture (tests compare pixels, not file bytes).
bool ReadPng(const std::string& path, Frame& frame, std::string* error);

}  // namespace pc

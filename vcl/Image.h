// Pictures built into the program, in the farbfeld format: "farbfeld", width
// and height as 32-bit big-endian numbers, then 16-bit big-endian red, green,
// blue and alpha for each pixel, row by row. Simple enough that no decoder,
// and no guessing at formats, stands between the program and its icon.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vcl {

struct TImage {
    int Width = 0;
    int Height = 0;
    // 0xAARRGGBB, not premultiplied, row by row from the top.
    std::vector<std::uint32_t> Pixels;
};

// False when `bytes` is not a whole farbfeld image.
bool DecodeFarbfeld(std::string_view bytes, TImage &image);

} // namespace vcl

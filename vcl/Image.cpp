#include "Image.h"

namespace vcl {

namespace {

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

bool DecodeFarbfeld(std::string_view bytes, TImage &image)
{
    constexpr std::size_t header = 16;
    if (bytes.size() < header || bytes.substr(0, 8) != "farbfeld")
        return false;
    const std::uint32_t width = BigEndian32(bytes, 8), height = BigEndian32(bytes, 12);
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        bytes.size() != header + std::size_t(width) * height * 8)
        return false;
    image.Width = int(width);
    image.Height = int(height);
    image.Pixels.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        const std::size_t at = header + i * 8;
        // The high byte of each 16-bit channel is its 8-bit value.
        auto channel = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(bytes[at + 2 * k])); };
        image.Pixels[i] = channel(3) << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
    }
    return true;
}

} // namespace vcl

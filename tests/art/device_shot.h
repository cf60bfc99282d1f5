#pragma once

// A frame the device tests draw in their 64 x 48 window, read back pixel by pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kq::test {

/// The pixels (0xRRGGBB) row after row, from the top left.
using Shot = std::vector<std::uint32_t>;

/// The pixel at column `x`, row `y` of a 64-pixel-wide shot.
inline std::uint32_t pixel_at(const Shot& shot, int x, int y)
{
    return shot.at(std::size_t(y * 64 + x));
}

}  // namespace kq::test

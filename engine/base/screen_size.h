#pragma once

// The screen the game is laid out on: the window's fixed logical size, which the window fits
// into whatever client area it has.

namespace kq {

/// The width of the game's screen, in pixels.
inline constexpr float screen_width = 1024.0f;
/// The height of the game's screen, in pixels.
inline constexpr float screen_height = 768.0f;

}

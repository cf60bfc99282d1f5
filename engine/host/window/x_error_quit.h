#pragma once

namespace kq::host {

/// From now on an X error asks the game to quit (a quit request, see `post_quit`) and the game
/// runs on to its normal shutdown, instead of Xlib's default of ending the process on the spot.
/// A window destroyed from outside makes every later request on it fail so. Each error is told
/// on standard error. Does nothing where SDL has no X11 driver built in.
void quit_on_x_errors();

}

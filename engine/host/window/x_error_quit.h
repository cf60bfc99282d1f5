#pragma once

namespace kq::host {

/// From now on an X error asks the game to quit (a quit request, see `post_quit`) and the game
/// runs on to its normal shutdown, instead of Xlib's default of ending the process on the spot.
/// A window destroyed from outside makes every later request on it fail so; as the failed
/// request may have been the graphics driver's, on a drawable that is gone, the error also
/// counts as a lost window (see `note_window_lost`), and nothing draws again. The first error
/// is told on standard error; the ones that follow it on the way out are not.
///
/// A connection to the display that breaks (the server ended, or the client was killed) ends
/// the process at once with exit code 1, after one line on standard error, removing the files
/// that must not outlive it (see `exit_abruptly`): Xlib allows nothing else, and the game's
/// saves are written at each change already.
///
/// Does nothing where SDL has no X11 driver built in.
void quit_on_x_errors();

}

#pragma once

namespace kq::host {

// A window destroyed from outside (another program, or the display refusing every request on
// it) leaves a drawable that is gone: the graphics driver must neither draw into it nor read
// from it again, or it reads freed memory. The window layer tells the loss here; a graphics
// device made before the loss reports itself lost from then on.

/// Tells that a window of the game was lost.
void note_window_lost();

/// How many losses were told so far: a device lost is one made when the count was lower.
int windows_lost();

}

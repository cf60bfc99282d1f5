#include "engine/host/system/window_loss.h"

#include <atomic>

namespace kq::host {

namespace {

// Xlib's error handler tells the loss; it may run on any thread that talks to the display.
std::atomic<int> g_losses{0};

}

void note_window_lost()
{
    g_losses.fetch_add(1);
}

int windows_lost()
{
    return g_losses.load();
}

}

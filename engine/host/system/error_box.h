#pragma once

#include <string>

namespace kq::host {

/// Shows an error to the user: on standard error (caption, then text) and, where there is a
/// display, in a message box titled with the caption, returning once the user has closed it.
/// With no display named, or on a video driver that shows nothing (offscreen, dummy: tests and
/// headless runs), it only prints and never waits.
void show_error_box(const std::string& caption, const std::string& text);

/// What puts the message box on the screen (SDL's at the start). Tests put in one that records
/// the call, so that no box waits for a click.
using MessageBoxShower = void (*)(const std::string& caption, const std::string& text);

/// Puts `shower` in place of the one in use; returns that one.
MessageBoxShower set_message_box_shower(MessageBoxShower shower);

}

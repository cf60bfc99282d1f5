#pragma once

#include <cstddef>
#include <string>

namespace kq::host {

/// The text with its lines wrapped to at most `columns` characters (UTF-8 sequences count one),
/// for a message box that sizes itself to its longest line: lines break at spaces (the space
/// dropped); a word longer than a line (a path) starts a line of its own and breaks after its
/// last '/' that fits, or, with none, at the line's end. The line ends of the text stay, "\r"
/// included; nothing else is added or dropped.
std::string wrap_box_text(const std::string& text, std::size_t columns);

}

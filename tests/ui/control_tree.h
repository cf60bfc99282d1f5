#pragma once

// Control trees built by hand: a control placed at a position with a size, and the children
// of a parent in their order.
#include <vector>

#include "engine/ui/control.h"

namespace kq::test {

/// Places a control at a position with a size.
inline void place(Control& control, Vector2<int> position, Vector2<int> size)
{
    control.set_position(position);
    control.set_size(size);
}

/// The children of `parent`, in its order.
inline std::vector<Control*> listed(const Control& parent)
{
    return {parent.children().begin(), parent.children().end()};
}

}  // namespace kq::test

#pragma once

// A cursor sprite for the device tests, drawn last in a frame: it reads the screen back once
// everything else of the frame is drawn, before the frame is presented.
#include "engine/base/shared_ptr.h"
#include "engine/platform/artist.h"
#include "engine/platform/texture.h"
#include "tests/art/art_tree_support.h"

namespace kq::test {

class CapturingTile : public Tile
{
public:
    void after_children(Artist& artist) override { shot = artist.capture_screen(); }

    SharedPtr<Texture> shot;
};

}  // namespace kq::test

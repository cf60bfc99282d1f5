#pragma once

// A field of the tests on which probe items are put by their keys.

#include <gtest/gtest.h>

#include <string>

#include "game/field/field.h"
#include "tests/field/item_fixture.h"

namespace kq::test {

class ProbeField : public testing::Test
{
protected:
    /// A probe item of the default keys changed by `keys`, put on the field at the point.
    ProbeItem* add(const std::string& keys, Vector2<float> position = {400, 300}, float angle = 0.0f)
    {
        ProbeItem* item = probe(keys);
        m_field.add_item(item, {position, angle});
        return item;
    }

    FakeGame m_game;
    Field m_field{FieldSettings{}, m_game};
};

}

#pragma once

#include <array>
#include <vector>

#include "engine/base/rect.h"
#include "engine/platform/sample.h"
#include "engine/res/res_handle.h"

namespace kq {

/// The values a field reads from its mission and plays by, unchanged once it is loaded.
struct LevelSettings
{
    /// The meter a shot costs, in units of 500, by difficulty index.
    std::array<int, 3> throw_difficulty{};
    std::array<int, 3> time_difficulty{};
    /// Where the field's pieces may lie.
    std::vector<Rect> areas;
    /// Where produced pieces drop in.
    std::vector<Rect> production_areas;
    float friction_coefficient = 1.0f;
    /// A dark field: the darkening is drawn round the light point and shadows fall away from it.
    bool dark = false;
    /// The danger loop and its end, the bonus bowl, time running on and time stopping.
    ResHandle<Sample> danger_sample;
    ResHandle<Sample> end_danger_sample;
    ResHandle<Sample> bowl_sample;
    ResHandle<Sample> time_start_sample;
    ResHandle<Sample> time_stop_sample;
};

}

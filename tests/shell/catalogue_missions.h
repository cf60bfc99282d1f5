#pragma once

// The missions of the game's catalogue, by their skin paths, for tests that go through all of
// them. Needs the skin service over the data tree (test::DataTree).
#include <string>
#include <vector>

#include "engine/res/skin_path.h"
#include "game/shell/progress/catalogue.h"

namespace kq::test {

/// "missions.chapterC.missionM" of every mission, chapter by chapter, in order.
inline std::vector<std::string> catalogue_missions()
{
    Chapters chapters;
    read_catalogue(SkinPath("missions"), chapters);
    std::vector<std::string> names;
    for (const auto& [chapter_number, chapter] : chapters)
        for (const auto& [mission_number, mission] : chapter.missions)
            names.push_back("missions.chapter" + std::to_string(chapter_number) + ".mission" +
                            std::to_string(mission_number));
    return names;
}

}

// A file of the data tree that is missing does not end the game: the loading screens' preload
// goes past it and what uses it goes on without it (a sound plays nothing, a cursor is the
// system's arrow, an image draws nothing), with the file named once in the error log.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/random.h"
#include "engine/platform/cursor.h"
#include "engine/platform/dx_texture.h"
#include "engine/platform/sample.h"
#include "engine/platform/sound.h"
#include "engine/res/res.h"
#include "game/field/field.h"
#include "game/field/objects/whirlwind.h"
#include "tests/base/log_capture.h"
#include "tests/shell/data_tree.h"
#include "tests/shell/first_profile.h"

namespace kq {
namespace {

// Every registered file, as the loading screens preload them group by group.
void preload_everything()
{
    Res::instance()->preload([](StrCache, const ResKey&) { return true; }, {});
}

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The first whirlwind's mission played for a while: its whirlwind loops its sound.
void play_the_whirlwind_mission()
{
    random_seed(1);
    test::FirstProfile game;
    Field field(FieldSettings{}, game);
    field.read_skin(SkinPath("missions.chapter3.mission3"));
    for (int t = 0; t < 2000; t += 20)
        field.update(20);
    const Whirlwind* whirlwind = nullptr;
    for (const auto& item : field.items().items())
        if (!whirlwind)
            whirlwind = dynamic_cast<const Whirlwind*>(item.get());
    ASSERT_NE(whirlwind, nullptr);
    ResHandle<Sample> sample = whirlwind->sample();
    ASSERT_NE(sample.get(), nullptr);
    EXPECT_TRUE(sample.get_loaded()->stands_in());
    Sound sound;
    sound.play(sample.get(), true, 0.0f, 1.0f, 0);
    EXPECT_FALSE(sound.is_playing());
}

void take_the_default_cursor()
{
    ResHandle<Cursor> cursor(ResKey{"cursors/default.cur", 0});
    ASSERT_NE(cursor.get(), nullptr);
    ASSERT_NE(cursor.get()->handle(), nullptr);
    EXPECT_EQ(cursor.get()->handle()->system_kind(), 1) << "the system's arrow";
}

void take_the_whirlwind_image()
{
    ResHandle<Texture> image(ResKey{"items/whirlwind.png", 0});
    ASSERT_NE(image.get(), nullptr);
    EXPECT_TRUE(image.get_loaded()->stands_in());
    EXPECT_EQ(image.get()->image_width(), 1);
    EXPECT_EQ(image.get()->image_height(), 1);
    EXPECT_EQ(image.get()->pixel({0, 0}) >> 24, 0u) << "transparent";
}

TEST(MissingData, AMissingSoundCursorOrImageIsStoodInForAndNamedOnce)
{
    struct Case
    {
        const char* file;
        const char* type;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"sound/whirlwind.wav", "class kq::Sample", play_the_whirlwind_mission},
        {"cursors/default.cur", "class kq::Cursor", take_the_default_cursor},
        {"items/whirlwind.png", "class kq::Texture", take_the_whirlwind_image},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::LogCapture logs;
        test::DataTreeRenderer data("kq_missing_data_", {c.file});
        // As the window service does.
        Res::instance()->add_loader(type_name<Cursor>(), SharedPtr<ResLoader>(new CursorLoader));
        ASSERT_NO_THROW(preload_everything());
        ASSERT_NO_THROW(c.use());
        ASSERT_NO_THROW(preload_everything());
        const std::string line = "! \"" + std::string(c.type) + "\" \"" + c.file + "\" 0 stood in for: ";
        EXPECT_EQ(count_of(logs.text("error"), line), 1u) << logs.text("error");
        // Nothing else is missing.
        EXPECT_EQ(count_of(logs.text("error"), " stood in for: "), 1u) << logs.text("error");
    }
}

}
}

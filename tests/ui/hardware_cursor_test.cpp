#include "engine/ui/hardware_cursor.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/res/res.h"
#include "tests/base/log_capture.h"
#include "tests/base/temp_dir.h"
#include "tests/host/window/cursor_fixtures.h"

namespace kq {
namespace {

// A skin may name a cursor file the data tree lacks, or one that is broken: the pointer must
// not vanish unseen, nor the log fill up at every move of the mouse. The cursor loader stands
// in for it with the system's arrow, logged once (to "res" and "error"); a cursor that cannot
// be loaded at all (here, without a loader of cursors) is logged once to "ui".
TEST(HardwareCursor, ACursorThatCannotBeLoadedIsLoggedOnce)
{
    TempDir dir;
    SharedPtr<Res> res(new Res);
    res->read_root_file(dir.path() + "default.root");
    res->add_loader(type_name<Cursor>(), SharedPtr<ResLoader>(new CursorLoader));
    std::ofstream(dir.file("hand.cur"), std::ios::binary) << test::plain_cursor(32, 32, 5, 6);
    std::ofstream(dir.file("broken.cur"), std::ios::binary) << "not a cursor";

    struct Case
    {
        const char* name;
        bool loads;
        bool arrow;  // the system's arrow stands in
    };
    const Case cases[] = {{"hand.cur", true, false},
                          {"hardware_cursor_test_missing.cur", true, true},
                          {"broken.cur", true, true},
                          {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        for (int i = 0; i < 3; ++i) {
            ResHandle<Cursor> handle(ResKey{c.name, 0});
            const Cursor* cursor = load_hardware_cursor(handle);
            EXPECT_EQ(cursor != nullptr, c.loads);
            if (cursor) {
                EXPECT_EQ(cursor->handle() && cursor->handle()->system_kind() == 1, c.arrow);
            }
        }
        const std::string line = "! \"class kq::Cursor\" \"" + std::string(c.name) + "\" 0 stood in for: ";
        for (const char* name : {"res", "error"}) {
            const std::string logged = log.text(name);
            EXPECT_EQ(logged.find(line) != std::string::npos, c.arrow) << name << ": " << logged;
            EXPECT_EQ(logged.find(line), logged.rfind(line)) << "once: " << logged;
        }
        EXPECT_EQ(log.text("ui").find("! cursor "), std::string::npos);
    }
    // Without a loader of cursors nothing stands in: the failure is the "ui" log's, once.
    SharedPtr<Res> bare(new Res);
    bare->read_root_file(dir.path() + "default.root");
    test::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        ResHandle<Cursor> handle(ResKey{"hardware_cursor_test_unloadable.cur", 0});
        EXPECT_EQ(load_hardware_cursor(handle), nullptr);
    }
    const std::string logged = log.text("ui");
    const std::string line = "! cursor hardware_cursor_test_unloadable.cur not loaded: ";
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(logged.find(line), logged.rfind(line)) << "once: " << logged;
}

}
}

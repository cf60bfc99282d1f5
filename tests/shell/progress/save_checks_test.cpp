/*
 * Checks correct_save_data, which repairs a SaveData against a chapter catalogue, returns a count
 * that is zero only when nothing changed, and writes what it changed to the game log. One test
 * damages a single field of a valid profile at a time and compares the whole profile with a
 * hand-repaired copy. The rest exercise name cleaning: dropped control bytes, trimmed spaces, the
 * twenty-byte limit, numbered suffixes for collisions, the current name following its renamed
 * profile, merging of score entries, and raw bytes escaped in the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/shell/progress/save_checks.h"
#include "tests/base/log_capture.h"

namespace kq {
namespace {

// Chapters are numbered from 1 in the order given, and chapter n holds missions 1 to the nth
// count. For example, catalogue_of({2, 3}) gives chapter 1 with missions 1 and 2, and chapter 2
// with missions 1 to 3. Indexing the maps inserts the empty entries.
Chapters catalogue_of(std::initializer_list<int> mission_counts)
{
    Chapters chapters;
    int number = 0;
    for (int count : mission_counts) {
        Chapter& chapter = chapters[++number];
        for (int m = 1; m <= count; ++m)
            chapter.missions[m];
    }
    return chapters;
}

TEST(SaveChecksTest, OutOfRangeValuesAreClampedAndLogged)
{
    const Chapters chapters = catalogue_of({2, 3});
    struct Case
    {
        const char* what;
        void (*damage)(Profile&);
        void (*repair)(Profile&);
    };
    // A chapter or mission outside catalogue_of({2, 3}) is not clamped: the game is cleared. A
    // volume that is not finite becomes 0.5 rather than a bound. Counts are held between 0 and
    // 9999.
    const Case cases[] = {
        {"difficulty high", [](Profile& p) { p.difficulty = 7; }, [](Profile& p) { p.difficulty = 2; }},
        {"difficulty low", [](Profile& p) { p.difficulty = -1; }, [](Profile& p) { p.difficulty = 0; }},
        {"effect volume", [](Profile& p) { p.effect_volume = 3.0f; }, [](Profile& p) { p.effect_volume = 1.0f; }},
        {"music volume", [](Profile& p) { p.music_volume = -1.0f; }, [](Profile& p) { p.music_volume = 0.0f; }},
        {"volume not a number", [](Profile& p) { p.music_volume = std::numeric_limits<float>::quiet_NaN(); },
         [](Profile& p) { p.music_volume = 0.5f; }},
        {"volume infinite", [](Profile& p) { p.effect_volume = std::numeric_limits<float>::infinity(); },
         [](Profile& p) { p.effect_volume = 0.5f; }},
        {"lives", [](Profile& p) { p.lives = -3; }, [](Profile& p) { p.lives = 0; }},
        {"lives huge", [](Profile& p) { p.lives = 2000000000; }, [](Profile& p) { p.lives = 9999; }},
        {"powerups", [](Profile& p) { p.powerups = {-1, 5, 100000, 0, -7}; },
         [](Profile& p) { p.powerups = {0, 5, 9999, 0, 0}; }},
        {"quality", [](Profile& p) { p.chapter_quality = 130; }, [](Profile& p) { p.chapter_quality = 100; }},
        {"wins", [](Profile& p) { p.chapter_wins = -1; }, [](Profile& p) { p.chapter_wins = 0; }},
        {"chapter beyond the catalogue", [](Profile& p) { p.chapter = 3; }, [](Profile& p) { p.clear_game(); }},
        {"chapter below 0", [](Profile& p) { p.chapter = -2; }, [](Profile& p) { p.clear_game(); }},
        {"mission beyond the chapter", [](Profile& p) { p.mission = 4; }, [](Profile& p) { p.clear_game(); }},
        {"mission 0", [](Profile& p) { p.mission = 0; }, [](Profile& p) { p.clear_game(); }},
    };
    for (const Case& c : cases) {
        // Chapter 2 mission 3 is the last mission of the catalogue, so only the damage makes this
        // profile wrong.
        Profile good;
        good.name = "ann";
        good.chapter = 2;
        good.mission = 3;
        good.lives = 4;
        good.score = 800;
        good.trophies[2] = true;
        SaveData data;
        Profile& damaged = data.profiles.emplace_back(good);
        c.damage(damaged);
        Profile expected = damaged;
        c.repair(expected);

        test::LogCapture logs;
        EXPECT_GE(correct_save_data(data, chapters), 1) << c.what;
        EXPECT_EQ(data.profiles.front(), expected) << c.what;
        EXPECT_NE(logs.text("game").find("game.cfg: profile [ann]: "), std::string::npos) << c.what;
    }
}

TEST(SaveChecksTest, GoodDataIsLeftAlone)
{
    SaveData data;
    Profile& p = data.profiles.emplace_back();
    p.name = "Ann \xE9";  // a space inside a name is part of it
    p.chapter = 1;
    p.mission = 2;
    data.profiles.emplace_back().name = "bob";  // no game: its mission does not matter
    data.profile_name = "bob";
    data.score_table = {{"cid", 5}};
    const SaveData before = data;
    test::LogCapture logs;
    // Nothing is counted, and the captured game log is a bare newline, so valid data produces no
    // message.
    EXPECT_EQ(correct_save_data(data, catalogue_of({2})), 0);
    EXPECT_EQ(data.profiles, before.profiles);
    EXPECT_EQ(data.profile_name, "bob");
    EXPECT_EQ(data.score_table, before.score_table);
    EXPECT_EQ(logs.text("game"), "\n");
}

TEST(SaveChecksTest, NamesKeepPrintableBytesUpToTheLimitAndEveryProfileStays)
{
    SaveData data;
    // Traced: dropping 0x01 and 0x7F leaves ann. Blank and empty names become Player and Player 2.
    // The second bob and the bob with a zero byte inside take bob 2 and bob 3. The long name keeps
    // its first twenty bytes. No profile is removed.
    for (const char* name : {"an\x01n\x7F", "bob", "  \t ", "bob", "", "abcdefghijklmnopqrstuvwxyz"})
        data.profiles.emplace_back().name = name;
    data.profiles.emplace_back().name = std::string("b\0ob", 4);
    // The current name is cleaned the same way, so it still matches the profile with the cut name.
    data.profile_name = std::string("\x02" "abcdefghijklmnopqrstuvwxyz");
    // Entries merge under their cleaned names: ann keeps 9 over 7, and eve keeps 6 over 1 and 4.
    // The blank entry has no valid name and is dropped, with a log line.
    data.score_table = {{"ann\n", 7}, {" ", 3}, {"eve", 1}, {"ann", 9}, {"eve\x1B", 4}, {" eve ", 6}};
    test::LogCapture logs;
    EXPECT_GT(correct_save_data(data, {}), 0);
    std::vector<std::string> names;
    for (const Profile& p : data.profiles)
        names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ann", "bob", "Player", "bob 2", "Player 2", "abcdefghijklmnopqrst", "bob 3"}));
    EXPECT_EQ(data.profile_name, "abcdefghijklmnopqrst");
    EXPECT_EQ(data.score_table, (ScoreTable{{"ann", 9}, {"eve", 6}}));
    EXPECT_NE(logs.text("game").find("game.cfg: profile [bob]: name set to [bob 2]"), std::string::npos);
    EXPECT_NE(logs.text("game").find("no valid name, dropped"), std::string::npos);

    EXPECT_EQ(clean_profile_name(std::string(40, 'x')).size(), profile_name_limit);
    // A byte above 0x7F counts as printable and a name may start with a space, but any control
    // byte makes it invalid.
    EXPECT_TRUE(is_valid_profile_name(" \x80"));
    EXPECT_FALSE(is_valid_profile_name(" \x1F "));
}

// A name that cleans to another profile's takes a suffix, within the limit and unlike every
// other name; the profile that carried the current name stays the current one.
TEST(SaveChecksTest, ANameThatCollidesAfterCleaningGetsASuffix)
{
    const std::string twenty = "abcdefghijklmnopqrst";
    struct Case
    {
        const char* what;
        std::vector<std::string> read;
        std::string current;
        std::vector<std::string> expected;
        std::string expected_current;
    };
    // The profile whose name changed in cleaning takes the suffix, even when it comes first, and
    // numbers a later profile holds are skipped. Comparison is byte-exact, so case variants stay.
    // If a suffix would pass the limit, the base is cut first: eighteen letters plus " 2" make
    // twenty. Spaces are trimmed after the cut, so a cut ending on a space loses it.
    const Case cases[] = {
        {"control byte", {"Ana\x01", "Ana"}, "Ana", {"Ana 2", "Ana"}, "Ana"},
        {"current is the renamed one", {"Ana\x01", "Ana"}, "Ana\x01", {"Ana 2", "Ana"}, "Ana 2"},
        {"suffix taken by a later player", {"Ana\x01", "Ana", "Ana 2"}, "", {"Ana 3", "Ana", "Ana 2"}, ""},
        {"case differs", {"ana", "ANA", "Ana\x7F"}, "", {"ana", "ANA", "Ana"}, ""},
        {"twenty bytes long", {twenty + "\x1B", twenty, twenty + "\a"}, twenty + "\a",
         {"abcdefghijklmnopqr 2", twenty, "abcdefghijklmnopqr 3"}, "abcdefghijklmnopqr 3"},
        {"over long", {twenty + "xyz", twenty + "uvw"}, "", {twenty, "abcdefghijklmnopqr 2"}, ""},
        {"zero byte", {std::string("Z\0ed", 4), "Zed"}, "", {"Zed 2", "Zed"}, ""},
        {"spaces around", {" Zed", "Zed  ", "Zed"}, " Zed", {"Zed 2", "Zed 3", "Zed"}, "Zed 2"},
        {"spaces then over long", {"   " + twenty + " x"}, "", {twenty}, ""},
        {"cut before a space", {"abcdefghijklmnopqrs tu"}, "", {"abcdefghijklmnopqrs"}, ""},
        {"ten of one name", std::vector<std::string>(10, "Bo"), "Bo",
         {"Bo", "Bo 2", "Bo 3", "Bo 4", "Bo 5", "Bo 6", "Bo 7", "Bo 8", "Bo 9", "Bo 10"}, "Bo"},
    };
    for (const Case& c : cases) {
        SaveData data;
        for (std::size_t i = 0; i < c.read.size(); ++i) {
            Profile& p = data.profiles.emplace_back();
            p.name = c.read[i];
            // Scores 1, 2, 3 in read order show that renaming moves no profile.
            p.score = int(i) + 1;
        }
        data.profile_name = c.current;
        correct_save_data(data, {});
        std::vector<std::string> names;
        int score = 0;
        for (const Profile& p : data.profiles) {
            names.push_back(p.name);
            EXPECT_LE(p.name.size(), profile_name_limit) << c.what;
            EXPECT_EQ(p.score, ++score) << c.what << ": the profiles stay in their order";
        }
        EXPECT_EQ(names, c.expected) << c.what;
        EXPECT_EQ(data.profile_name, c.expected_current) << c.what;
    }
}

// The names come from the file as they are: their bytes reach the log escaped.
TEST(SaveChecksTest, NamesReachTheLogEscaped)
{
    SaveData data;
    // The explicit length of nine keeps the zero byte after the escape sequence, bell and 0xFF.
    data.profiles.emplace_back().name = std::string("a\x1B[2J\a\xFF\0b", 9);
    data.profile_name = std::string("\x07x");
    test::LogCapture logs;
    correct_save_data(data, {});
    const std::string log = logs.text("game");
    // The log shows the name as read in \xNN form and then the cleaned name; 0xFF stays in the
    // name but is still escaped.
    EXPECT_NE(log.find("profile [a\\x1B[2J\\x07\\xFF\\x00b]: name set to [a[2J\\xFFb]"), std::string::npos) << log;
    EXPECT_NE(log.find("current profile [\\x07x]: name set to [x]"), std::string::npos) << log;
    // Whatever the names held, every logged byte is a newline or printable ASCII.
    for (char c : log) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << int(byte);
    }
}

}
}

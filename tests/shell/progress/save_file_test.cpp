/*
 * Checks SaveFile, which loads SaveData from one path, corrects it against a chapter catalogue and
 * saves it back. A failed load leaves the caller's data untouched. A damaged or newer file is
 * renamed aside as .bad or .vN, with .1 and on for repeats. A file that needs corrections is kept
 * as .old and rewritten. A file that could not be read blocks saves until a load succeeds. Saves
 * rename a finished file into place, so a write error or a kill at any flush or rename leaves the
 * old progress or the new one whole. Injected I/O faults, forked children killed mid-save and a
 * file-size limit drive these paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "game/shell/progress/save_checks.h"
#include "game/shell/progress/save_file.h"
#include "tests/base/log_capture.h"
#include "tests/base/temp_dir.h"
#include "tests/host/system/file_size_limit.h"
#include "tests/shell/file_bytes.h"
#include "tests/shell/io_faults.h"

namespace kq {
namespace {

namespace fs = std::filesystem;

using test::read_bytes;

// The stream is a temporary, so it is closed and its bytes are in the file before the next
// statement reads or loads it.
void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists the folder's entries, to show which set-aside copies a load or save left behind.
std::set<std::string> files_in(const TempDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Chapter 1 of two missions, chapter 2 of three.
Chapters small_catalogue()
{
    Chapters chapters;
    chapters[1].missions = {{1, {}}, {2, {}}};
    chapters[2].missions = {{1, {}}, {2, {}}, {3, {}}};
    return chapters;
}

// Valid data of `count` profiles, told apart by `mark`.
SaveData progress(int count, int mark)
{
    SaveData data;
    for (int i = 0; i < count; ++i) {
        Profile& p = data.profiles.emplace_back();
        p.name = "player" + std::to_string(i);
        p.chapter = 2;
        // Missions cycle 1, 2, 3 inside chapter 2 of small_catalogue, so loading needs no
        // correction. Scores such as 7002 for the third profile of mark 7 keep the sets distinct.
        p.mission = 1 + i % 3;
        p.score = mark * 1000 + i;
        p.lives = 3;
        p.shown_tips = {StrCache("tip_aim"), StrCache(("tip_" + std::to_string(i % 7)).c_str())};
    }
    data.profile_name = "player0";
    // The score table alone shows the mark, which the kill test uses to tell which save survived.
    data.score_table = {{"old", mark}};
    return data;
}

void expect_same(const SaveData& a, const SaveData& b)
{
    EXPECT_EQ(a.profiles, b.profiles);
    EXPECT_EQ(a.profile_name, b.profile_name);
    EXPECT_EQ(a.score_table, b.score_table);
    EXPECT_EQ(a.reserved_flag, b.reserved_flag);
}

// What the game may rely on after any load.
void expect_playable(const SaveData& data, const Chapters& chapters)
{
    std::set<std::string> names;
    for (const Profile& p : data.profiles) {
        EXPECT_TRUE(is_valid_profile_name(p.name));
        EXPECT_EQ(clean_profile_name(p.name), p.name);
        // insert returns false for a repeated name, so every name must be unique.
        EXPECT_TRUE(names.insert(p.name).second);
        EXPECT_GE(p.difficulty, 0);
        EXPECT_LE(p.difficulty, 2);
        EXPECT_TRUE(p.effect_volume >= 0.0f && p.effect_volume <= 1.0f);
        EXPECT_TRUE(p.music_volume >= 0.0f && p.music_volume <= 1.0f);
        if (p.chapter != 0) {
            ASSERT_TRUE(chapters.count(p.chapter));
            EXPECT_TRUE(chapters.at(p.chapter).missions.count(p.mission));
        }
        EXPECT_GE(p.lives, 0);
        EXPECT_GE(p.chapter_wins, 0);
        for (int count : p.powerups)
            EXPECT_GE(count, 0);
    }
}

TEST(SaveFileTest, SaveThenLoadAndAMissingFile)
{
    TempDir dir;
    SaveFile file(dir.file("game.cfg"));
    SaveData untouched = progress(1, 5);
    // A missing file is not set aside: the load returns false, the data stays as it was and
    // nothing is created.
    EXPECT_FALSE(file.load(small_catalogue(), untouched));
    expect_same(untouched, progress(1, 5));
    EXPECT_TRUE(files_in(dir).empty());

    const SaveData saved = progress(3, 7);
    ASSERT_TRUE(file.save(saved));
    SaveData loaded;
    ASSERT_TRUE(file.load(small_catalogue(), loaded));
    expect_same(loaded, saved);
    // Only game.cfg remains, so the save left no other file beside it.
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"game.cfg"}));
}

TEST(SaveFileTest, UnusableFilesAreSetAsideBeforeTheNextSave)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* aside;
    };
    const std::string good = write_save_data(progress(2, 1));
    // Replacing the first byte with 2 makes a newer version, which is set aside as .v2. A one-byte
    // file and bytes that are no save at all go to .bad.
    const Case cases[] = {
        {"empty", "", "game.cfg.bad"},
        {"cut short", good.substr(0, 20), "game.cfg.bad"},
        {"version 2", "\x02" + good.substr(1), "game.cfg.v2"},
        {"version 200 of one byte", "\xC8", "game.cfg.bad"},
        {"random bytes", "\xC8\x13\xA7\x00\x55\xFF\xFF\xFF\x7F\x01", "game.cfg.bad"},
        {"text", "[profiles]\nname=Ana\n", "game.cfg.bad"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        SaveFile file(dir.file("game.cfg"));
        write_bytes(dir.file("game.cfg"), c.bytes);
        SaveData data = progress(1, 9);
        test::LogCapture logs;
        EXPECT_FALSE(file.load(small_catalogue(), data)) << c.what;
        expect_same(data, progress(1, 9));
        EXPECT_EQ(files_in(dir), (std::set<std::string>{c.aside})) << c.what;
        EXPECT_EQ(read_bytes(dir.file(c.aside)), c.bytes) << c.what;
        EXPECT_NE(logs.text("game").find(std::string("Set aside as ") + dir.file(c.aside)), std::string::npos);
        EXPECT_EQ(file.kept_as(), dir.file(c.aside)) << c.what;
        const bool newer = std::string(c.aside).find(".v") != std::string::npos;
        // A version above save_file_version that did not get a .vN name is logged as not a save
        // file; version 200 alone in one byte is one such case.
        EXPECT_EQ(logs.text("game").find("(not a save file)") != std::string::npos, !newer && save_data_version(c.bytes) > save_file_version) << c.what;

        // The next save writes a new file beside it; a second damaged file takes a new name.
        ASSERT_TRUE(file.save(progress(1, 3)));
        write_bytes(dir.file("game.cfg"), c.bytes);
        EXPECT_FALSE(file.load(small_catalogue(), data));
        // The first copy is not overwritten: the second damaged file takes the same name with .1
        // appended.
        EXPECT_EQ(files_in(dir), (std::set<std::string>{c.aside, std::string(c.aside) + ".1"})) << c.what;
        EXPECT_EQ(read_bytes(dir.file(std::string(c.aside) + ".1")), c.bytes);
    }
}

// A file read with corrections is set aside as it was before the corrected data is used, so
// a player that a correction changed can still be found in it.
// Two players whose names collide once cleaned: a load must correct the file.
SaveData colliding_players()
{
    SaveData read;
    Profile& first = read.profiles.emplace_back();
    first.name = "Ana\x01";
    first.chapter = 1;
    first.mission = 1;
    first.score = 10;
    Profile& second = read.profiles.emplace_back();
    second.name = "Ana";
    second.chapter = 2;
    second.mission = 3;
    second.score = 99999;
    read.profile_name = "Ana";
    return read;
}

TEST(SaveFileTest, ALoadThatCorrectsKeepsTheOriginalAndWritesTheCorrectedDataBack)
{
    const std::string bytes = write_save_data(colliding_players());
    TempDir dir;
    write_bytes(dir.file("game.cfg"), bytes);
    SaveFile file(dir.file("game.cfg"));
    SaveData loaded;
    ASSERT_TRUE(file.load(small_catalogue(), loaded));
    ASSERT_EQ(loaded.profiles.size(), 2u);
    EXPECT_EQ(loaded.profiles.front().name, "Ana 2");
    EXPECT_EQ(loaded.profiles.front().score, 10);
    EXPECT_EQ(loaded.profiles.back().name, "Ana");
    EXPECT_EQ(loaded.profiles.back().score, 99999);
    EXPECT_EQ(loaded.profile_name, "Ana");
    EXPECT_EQ(file.kept(), SaveFile::Kept::corrected);
    EXPECT_EQ(file.kept_as(), dir.file("game.cfg.old"));
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"game.cfg", "game.cfg.old"}));
    // The .old copy holds the bytes as read, and game.cfg now holds exactly what write_save_data
    // gives for the corrected data.
    EXPECT_EQ(read_bytes(dir.file("game.cfg.old")), bytes);
    EXPECT_EQ(read_bytes(dir.file("game.cfg")), write_save_data(loaded));

    ASSERT_TRUE(file.save(loaded));
    SaveData again;
    ASSERT_TRUE(file.load(small_catalogue(), again));
    expect_same(again, loaded);
    EXPECT_EQ(file.kept_as(), "") << "a file that needs no correction stays";
    // A load that needs no correction neither removes nor duplicates the earlier .old copy.
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"game.cfg", "game.cfg.old"}));
}

// A load that corrects, then the game's first save, killed as each flush or rename starts: the
// next load finds the players' progress, the file as it was or as corrected.
TEST(SaveFileTest, KilledAtAnyStepOfACorrectingLoadLeavesTheProgressAtThePath)
{
    const std::string bytes = write_save_data(colliding_players());
    // For step n, a forked child has its nth call of this kind killed. Steps rise until a child
    // exits normally, which means it passed every such call.
    for (const test::IoCall call : {test::IoCall::fsync, test::IoCall::rename}) {
        int kills = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE((call == test::IoCall::fsync ? "fsync " : "rename ") + std::to_string(step));
            TempDir dir;
            const std::string path = dir.file("game.cfg");
            write_bytes(path, bytes);
            // Each step runs in a fresh process, and the child leaves through _exit so it never
            // returns into the test runner.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const test::IoFault kill(call, step, 0);
                SaveFile file(path);
                SaveData loaded;
                file.load(small_catalogue(), loaded);
                file.save(loaded);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            SaveData loaded;
            // Whatever the child left, the next load must succeed, with the second player still
            // named Ana and holding 99999.
            ASSERT_TRUE(SaveFile(path).load(small_catalogue(), loaded)) << "files: " << files_in(dir).size();
            ASSERT_EQ(loaded.profiles.size(), 2u);
            EXPECT_EQ(loaded.profiles.back().name, "Ana");
            EXPECT_EQ(loaded.profiles.back().score, 99999);
            EXPECT_EQ(loaded.profiles.front().score, 10);
            EXPECT_EQ(read_bytes(dir.file("game.cfg.old")), bytes);
            // The copy that the killed load kept serves the next one too.
            EXPECT_FALSE(files_in(dir).contains("game.cfg.old.1"));
            if (WIFEXITED(status))
                break;
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            ++kills;
        }
        // The copy and the corrected file are each flushed, renamed and their folder flushed.
        EXPECT_GE(kills, call == test::IoCall::fsync ? 4 : 2);
    }
}

// An error of the disk while the file is read does not make it a damaged file: it stays as it
// is, and nothing is saved over it until a load has read it.
TEST(SaveFileTest, AFileThatCouldNotBeReadIsLeftAsItIs)
{
    TempDir dir;
    const std::string path = dir.file("game.cfg");
    const std::string good = write_save_data(progress(2, 1));
    write_bytes(path, good);
    SaveFile file(path);
    SaveData data = progress(1, 9);
    test::LogCapture logs;
    {
        // The first read call matched by game.cfg fails with EIO; calls() shows the load read once
        // and did not retry.
        const test::IoFault fault(test::IoCall::read, 1, EIO, "game.cfg");
        EXPECT_FALSE(file.load(small_catalogue(), data));
        EXPECT_EQ(fault.calls(), 1);
    }
    expect_same(data, progress(1, 9));
    // Kept::unread blocks saving: save returns false with a reason, and the file keeps its bytes
    // without being set aside.
    EXPECT_EQ(file.kept(), SaveFile::Kept::unread);
    EXPECT_EQ(file.kept_as(), path);
    EXPECT_FALSE(file.save(progress(1, 3)));
    EXPECT_EQ(file.failure(), path + " could not be read and is kept as it is");
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"game.cfg"}));
    EXPECT_EQ(read_bytes(path), good);
    // The logged reason is the system's text for EIO.
    EXPECT_NE(logs.text("game").find("Input/output error"), std::string::npos) << logs.text("game");

    // A load that reads the file lifts the block: kept() is none again and saving works.
    ASSERT_TRUE(file.load(small_catalogue(), data));
    expect_same(data, progress(2, 1));
    EXPECT_EQ(file.kept(), SaveFile::Kept::none);
    EXPECT_TRUE(file.save(progress(1, 3)));
}

// Once the file is renamed into place the save is done: a folder that could not be flushed
// after it is logged, not a failed save.
TEST(SaveFileTest, AFolderNotFlushedAfterTheRenameIsNoFailedSave)
{
    TempDir dir;
    const std::string path = dir.file("game.cfg");
    SaveFile file(path);
    test::LogCapture logs;
    bool saved = false;
    {
        // dir.path() less its last character names the folder itself, so the first fsync of the
        // folder fails.
        const test::IoFault fault(test::IoCall::fsync, 1, EIO, dir.path().substr(0, dir.path().size() - 1));
        saved = file.save(progress(1, 4));
        EXPECT_EQ(fault.calls(), 1);
    }
    EXPECT_TRUE(saved);
    // The save still succeeds with no failure text; only the log notes the unflushed folder.
    EXPECT_EQ(file.failure(), "");
    EXPECT_NE(logs.text("game").find("Saved, but the folder was not flushed: "), std::string::npos) << logs.text("game");
    SaveData loaded;
    ASSERT_TRUE(file.load(small_catalogue(), loaded));
    expect_same(loaded, progress(1, 4));
}

TEST(SaveFileTest, AFileCutAtAnyLengthIsRefusedWhole)
{
    TempDir dir;
    const std::string good = write_save_data(progress(2, 1));
    SaveFile file(dir.file("game.cfg"));
    // Every prefix from empty to one byte short is refused and leaves the data untouched.
    for (std::size_t length = 0; length < good.size(); ++length) {
        write_bytes(dir.file("game.cfg"), good.substr(0, length));
        SaveData data = progress(1, 4);
        EXPECT_FALSE(file.load(small_catalogue(), data)) << length;
        expect_same(data, progress(1, 4));
        // Removing the copy keeps the next prefix's copy at game.cfg.bad rather than .bad.1.
        fs::remove(dir.file("game.cfg.bad"));
    }
}

TEST(SaveFileTest, AFlippedByteGivesPlayableDataOrNone)
{
    TempDir dir;
    SaveData data = progress(2, 1);
    data.profiles.front().difficulty = 1;
    const std::string good = write_save_data(data);
    SaveFile file(dir.file("game.cfg"));
    const Chapters chapters = small_catalogue();
    int refused = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        // Each byte is flipped in its lowest bit, its highest bit and whole, giving three damaged
        // files per position.
        for (int mask : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ mask);
            write_bytes(dir.file("game.cfg"), bytes);
            SaveData read;
            if (file.load(chapters, read)) {
                expect_playable(read, chapters);
            } else {
                ++refused;
                // A refused file is kept whole under .bad or under the .vN its damaged bytes
                // report; joining both reads gives back the damaged bytes.
                EXPECT_EQ(read_bytes(dir.file("game.cfg.bad")) + read_bytes(dir.file("game.cfg.v" + std::to_string(save_data_version(bytes)))), bytes);
                for (const std::string& name : files_in(dir))
                    fs::remove(dir.file(name));
            }
        }
    }
    // At least one flip must be refused, so the refusal branch is exercised.
    EXPECT_GT(refused, 0);
}

TEST(SaveFileTest, AFolderThatCannotBeWrittenFailsTheSaveUntilItCan)
{
    TempDir dir;
    // A regular file named plain makes plain/game.cfg impossible to create, and missing is no
    // folder at all.
    write_bytes(dir.file("plain"), "a file, not a folder");
    for (const std::string& path : {dir.file("plain/game.cfg"), dir.file("missing/game.cfg")}) {
        SaveFile file(path);
        test::LogCapture logs;
        EXPECT_FALSE(file.save(progress(1, 1))) << path;
        EXPECT_NE(logs.text("game").find("\nNot saved: " + path + ": "), std::string::npos) << logs.text("game");
        // rfind from position 0 returning 0 checks that the failure text starts with the path.
        EXPECT_EQ(file.failure().rfind(path + ": ", 0), 0u) << file.failure();
    }
    // A failed save is not remembered: once the folder exists, the same SaveFile saves and loads.
    SaveFile later(dir.file("missing/game.cfg"));
    EXPECT_FALSE(later.save(progress(1, 1)));
    fs::create_directory(dir.file("missing"));
    EXPECT_TRUE(later.save(progress(1, 2)));
    SaveData loaded;
    ASSERT_TRUE(later.load(small_catalogue(), loaded));
    expect_same(loaded, progress(1, 2));
}

TEST(SaveFileTest, AWriteErrorKeepsTheOldFileAndTheNextSaveRetries)
{
    TempDir dir;
    SaveFile file(dir.file("game.cfg"));
    ASSERT_TRUE(file.save(progress(1, 1)));
    const std::string old_bytes = read_bytes(dir.file("game.cfg"));

    // A file-size limit makes the write fail part way, as a full disk does.
    test::FileSizeLimit limit;
    // With files capped at 100 bytes, saving 20 profiles fails part way, as on a full disk. The
    // result is held until the limit is lifted, before anything is checked.
    ASSERT_TRUE(limit.limit_to(100));
    test::LogCapture logs;
    const bool saved_while_full = file.save(progress(20, 2));
    ASSERT_TRUE(limit.lift());

    EXPECT_FALSE(saved_while_full);
    EXPECT_NE(logs.text("game").find("\nNot saved: "), std::string::npos);
    // The old bytes stay at the path and no partial file remains beside them.
    EXPECT_EQ(read_bytes(dir.file("game.cfg")), old_bytes);
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"game.cfg"}));

    EXPECT_TRUE(file.save(progress(20, 2)));
    SaveData loaded;
    ASSERT_TRUE(file.load(small_catalogue(), loaded));
    expect_same(loaded, progress(20, 2));
}

TEST(SaveFileTest, KilledWhileSavingLeavesTheOldProgressOrTheNew)
{
    TempDir dir;
    const std::string path = dir.file("game.cfg");
    // 3000 profiles make each save long enough for a kill to land inside it.
    const SaveData first = progress(3000, 1);
    const SaveData second = progress(3000, 2);
    ASSERT_TRUE(SaveFile(path).save(first));
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveFile saver(path);
            // The child saves second and first in turn, starting with second, until it is killed.
            for (int i = 0;; ++i)
                saver.save(i % 2 ? first : second);
        }
        // The kill comes 3 ms after the fork in round 0 and 7 ms later each round, up to 80 ms in
        // round 11, so it lands at different points of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        SaveData loaded;
        ASSERT_TRUE(SaveFile(path).load(small_catalogue(), loaded)) << round;
        // The score table, with old mapped to 1 or 2, tells which save the file holds, and the
        // whole data must then equal that save.
        EXPECT_TRUE(loaded.score_table == first.score_table || loaded.score_table == second.score_table);
        expect_same(loaded, loaded.score_table == first.score_table ? first : second);
    }
}

}
}

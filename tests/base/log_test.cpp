/*
 * Tests the named logs, the log file framing, and the debug listeners that receive finished log
 * lines. get_log returns one TStream per name, opened as a lower-case .log file in the folder set
 * by set_log_dir, or the shared null log when no folder is set; ScopedLogDir puts the previous
 * folder back after each test. LogFile frames each run with started and stopped lines, appends
 * across runs, and broadcasts each completed line with the log's name to listeners added by
 * add_debug_listener. A log that cannot be written falls back without failing the writer and is
 * reported once on standard error.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/debug_output.h"
#include "engine/base/exception.h"
#include "engine/base/log_file.h"
#include "engine/base/parse_buffer.h"
#include "engine/base/tstream.h"
#include "tests/base/temp_dir.h"

namespace kq {
namespace {

// Reads the file in binary mode, so the CR LF line ends are kept.
std::string file_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The CR LF lines of the text, a time of day ("hh:mm:ss") at the start of a line shown as
// "<time>".
std::vector<std::string> lines_with_times_hidden(const std::string& text)
{
    // Compares position by position with "00:00:00": each '0' matches any digit and each ':' only
    // a colon, so "12:34:56 log started" becomes "<time> log started".
    const auto is_time = [](const std::string& line) {
        const std::string shape = "00:00:00";
        return line.size() >= shape.size() && std::equal(shape.begin(), shape.end(), line.begin(), [](char s, char c) {
                   return s == ':' ? c == ':' : std::isdigit(static_cast<unsigned char>(c)) != 0;
               });
    };
    std::vector<std::string> lines;
    // Only text that ends in CR LF forms lines; a trailing piece without CR LF is dropped.
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = text.substr(start, end - start);
        if (is_time(line))
            line.replace(0, 8, "<time>");
        lines.push_back(line);
    }
    return lines;
}

// Collects the broadcast lines for as long as it lives.
class Listener
{
public:
    Listener()
        : m_id(add_debug_listener([this](const std::string& line, const std::string* log) {
              // Each entry is the log's name, or "" when the broadcast names no log, paired with
              // the line.
              m_lines.emplace_back(log ? *log : "", line);
          }))
    {
    }
    // Unregisters so the lambda, which captures this, is not called after the listener is gone.
    ~Listener() { remove_debug_listener(m_id); }

    const std::vector<std::pair<std::string, std::string>>& lines() const { return m_lines; }

private:
    std::int32_t m_id;
    std::vector<std::pair<std::string, std::string>> m_lines;
};

// Points the logs at a folder for one test; logs opened meanwhile stay open after it.
class ScopedLogDir
{
public:
    explicit ScopedLogDir(const std::string& dir) : m_old(get_log_dir()) { set_log_dir(dir); }
    ~ScopedLogDir() { set_log_dir(m_old); }

private:
    std::string m_old;
};

TEST(Log, WithoutFolderEveryLogIsTheNullLog)
{
    ScopedLogDir off("");
    TStream& log = get_log("log_test_null");
    // With no folder, different names give the same object.
    EXPECT_EQ(&log, &get_log("log_test_other"));
    EXPECT_EQ(log.buffer().name(), "[null buffer]");
    // Writing to the null log must not throw.
    log << "Starting" << t_io::endl;
}

TEST(Log, OpenedOnceInTheFolder)
{
    TempDir dir;
    ScopedLogDir on(dir.path());
    TStream& log = get_log("Log_Test_File");
    EXPECT_EQ(&log, &get_log("Log_Test_File"));
    log << "line" << t_io::endl;
    // The mixed-case name opens a lower-case file, whose text starts with the started line and a
    // blank line before what was written.
    EXPECT_NE(file_text(dir.file("log_test_file.log")).find(" log started\r\n\r\nline\r\n"), std::string::npos);
}

// Writing to a log never fails for the writer, but a log that cannot be written must not be
// lost unseen: it is told once on standard error, however often it is written to.
TEST(Log, ALogThatCannotBeWrittenIsReportedOnce)
{
    TempDir dir;
    ScopedLogDir on(dir.path());
    // A folder sits where the log file should be, so opening fails.
    std::filesystem::create_directories(dir.file("log_test_folder.log"));
    // A link to /dev/full opens but every write fails for lack of space.
    std::filesystem::create_symlink("/dev/full", dir.file("log_test_full.log"));
    struct Case
    {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"log_test_folder", "can not be opened: Is a directory (folder "},
        {"log_test_full", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // Writes three lines; the check below expects a single newline, the one that ends the one
        // report.
        for (int i = 0; i < 3; ++i)
            get_log(c.name) << "line " << i << t_io::endl;
        const std::string reported = testing::internal::GetCapturedStderr();
        const std::string expected = "log " + dir.file(std::string(c.name) + ".log") + " is not written: ";
        EXPECT_EQ(reported.find(expected), 0u) << reported;
        EXPECT_NE(reported.find(c.reason), std::string::npos) << reported;
        EXPECT_EQ(reported.find('\n'), reported.size() - 1) << "once: " << reported;
    }
}

// A log that failed in one folder is the null log only while that folder stays: pointing the
// logs elsewhere tries it again.
// A folder where no file can be made (sysfs refuses even the superuser, as a read-only
// folder refuses a user): the report gives the system's reason and the folder.
TEST(Log, ALogThatCannotBeMadeInItsFolderTellsWhyAndWhere)
{
    // The report begins with the full path built from the folder and the name, and then carries
    // the system's reason and the folder.
    ScopedLogDir on("/sys/");
    testing::internal::CaptureStderr();
    get_log("log_test_refused") << "line" << t_io::endl;
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported.find("log /sys/log_test_refused.log is not written: "), 0u) << reported;
    EXPECT_NE(reported.find("can not be opened: Permission denied (folder /sys/, "), std::string::npos) << reported;
}

TEST(Log, ANewFolderRetriesALogThatFailed)
{
    TempDir bad;
    TempDir good;
    std::filesystem::create_directories(bad.file("log_test_retry.log"));
    {
        ScopedLogDir on(bad.path());
        testing::internal::CaptureStderr();
        // The failed open leaves the null buffer; the captured error report is discarded.
        EXPECT_EQ(get_log("log_test_retry").buffer().name(), "[null buffer]");
        testing::internal::GetCapturedStderr();
    }
    // Setting a different folder makes get_log try the same name again, this time in the writable
    // folder.
    ScopedLogDir on(good.path());
    get_log("log_test_retry") << "retried" << t_io::endl;
    EXPECT_NE(file_text(good.file("log_test_retry.log")).find("retried\r\n"), std::string::npos);
}

TEST(LogFile, FramesEachRunAndAppends)
{
    TempDir dir;
    const std::string path = dir.file("application.log");
    {
        LogFile log(path);
        log.stream() << "first run" << t_io::endl;
    }
    {
        LogFile log(path);
        log.stream() << "second run" << t_io::endl;
    }
    // Each run adds its own block of started line, blank, text, blank, stopped line and blank, so
    // the second block shows the file was appended to.
    const std::vector<std::string> expected = {
        "<time> log started", "", "first run", "", "<time> log stopped", "",
        "<time> log started", "", "second run", "", "<time> log stopped", "",
    };
    EXPECT_EQ(lines_with_times_hidden(file_text(path)), expected) << file_text(path);
}

TEST(LogFile, BroadcastsFinishedLines)
{
    TempDir dir;
    const std::string path = dir.file("game.log");
    Listener listener;
    {
        LogFile log(path);
        // Opening alone broadcasts the started line and the blank line after it.
        const std::size_t framing = listener.lines().size();
        EXPECT_EQ(framing, 2u) << "the started line and the empty line after it";
        // "a" is finished by its CR LF and broadcast with the name "game", the file name without
        // ".log"; "b" waits for a line end.
        log.stream() << "a\r\nb";
        ASSERT_EQ(listener.lines().size(), framing + 1);
        EXPECT_EQ(listener.lines().back(), std::make_pair(std::string("game"), std::string("a")));
        log.stream() << t_io::endl;
        EXPECT_EQ(listener.lines().back().second, "b");
        // "c" and "d" are finished, while "e" ends in a lone CR and is not; that gives 2 + 4
        // lines: started, blank, a, b, c, d.
        log.stream() << "c\r\nd\r\ne\r";
        EXPECT_EQ(listener.lines().size(), framing + 4);
        EXPECT_EQ(listener.lines()[framing + 2].second, "c");
        EXPECT_EQ(listener.lines()[framing + 3].second, "d");
    }
    // The file keeps the bytes as written, including the trailing lone CR.
    EXPECT_NE(file_text(path).find("a\r\nb\r\nc\r\nd\r\ne\r"), std::string::npos);
}

TEST(DebugOutput, RemovedOrUnknownListeners)
{
    int calls = 0;
    const std::int32_t id = add_debug_listener([&](const std::string&, const std::string* log) {
        EXPECT_EQ(log, nullptr);
        ++calls;
    });
    EXPECT_GE(id, 0);
    debug_broadcast("x", nullptr);
    remove_debug_listener(id);
    // An id that was never given out is ignored.
    remove_debug_listener(123456);
    debug_broadcast("y", nullptr);
    EXPECT_EQ(calls, 1);
}

TEST(Log, ErrorLayoutInTheErrorLog)
{
    TempDir dir;
    ScopedLogDir on(dir.path());
    Listener listener;
    // log_error sends the message and then an indented file and line to the "error" log.
    log_error("x", "a", 7);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"error", "x"},
        {"error", "  File a, line 7."},
    };
    ASSERT_GE(listener.lines().size(), 2u);
    // Only the last two lines are compared, since opening the error log broadcasts its framing
    // first.
    EXPECT_EQ(std::vector(listener.lines().end() - 2, listener.lines().end()), expected);
    // A null message is refused with IOException.
    EXPECT_THROW(log_error(nullptr, "a", 7), IOException);
}

}
}

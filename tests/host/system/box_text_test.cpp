/*
 * Checks wrap_box_text on fixed cases at 12 columns, and on a long message at 72 columns by two
 * properties: no line is wider than the width, and the wrapped text differs from the original only
 * by breaks.
 */
#include "engine/host/system/box_text.h"

#include <string>

#include <gtest/gtest.h>

namespace kq::test {
namespace {

TEST(BoxText, WrapsLinesAtSpacesAndLongPathsAtTheirSeparators)
{
    struct Case
    {
        const char* title;
        std::string text;
        std::string wrapped;  // at 12 columns
    };
    // In the path case "/usr/local/share/kq/vimo" is longer than 12 columns, so it breaks after
    // the last '/' that fits, "/usr/local/" being 11; in "/abcdefghijklmnopq/x" no separator falls
    // within 12 columns after the first '/', so the run is cut at 12 characters.
    const Case cases[] = {
        {"short lines stay", "one two\nthree", "one two\nthree"},
        {"a line of exactly the width stays", "abcdef ghijk", "abcdef ghijk"},
        {"breaks at the last space that fits", "one two three four", "one two\nthree four"},
        {"the text's own line ends stay, with their CR", "one two three\r\nfour", "one two\nthree\r\nfour"},
        {"a path longer than a line breaks after a separator", "see /usr/local/share/kq/vimo now",
         "see\n/usr/local/\nshare/kq/\nvimo now"},
        {"a piece without a separator breaks at the width", "/abcdefghijklmnopq/x", "/\nabcdefghijkl\nmnopq/x"},
        {"a UTF-8 sequence counts one and is never split", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                                           "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n\xc3\xa9"},
        {"an empty text", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(host::wrap_box_text(c.text, 12), c.wrapped);
    }
}

// Whether `wrapped` is `text` with some spaces turned into line ends and line ends put after
// some '/': nothing else added, dropped or changed.
bool only_broken_at_spaces_and_separators(const std::string& text, const std::string& wrapped)
{
    std::size_t i = 0;
    for (std::size_t j = 0; j < wrapped.size(); ++j) {
        // A text character matches itself, or a space matches the line end that replaced it; any
        // other line end must follow a '/', and counts as an added break that leaves i in place.
        if (i < text.size() && (text[i] == wrapped[j] || (text[i] == ' ' && wrapped[j] == '\n')))
            ++i;
        else if (wrapped[j] != '\n' || j == 0 || wrapped[j - 1] != '/')
            return false;
    }
    // Gives false when the wrapped text ends before every character of the text was matched.
    return i == text.size();
}

// The failed start names the personal folder in full: in the box it must fit the screen and be
// read whole.
TEST(BoxText, ALongMessageComesInLinesOfTheWidthWithEveryCharacterKept)
{
    std::string path;
    while (path.size() < 200)
        path += "/a_rather_long_folder_name";
    const std::string text = "kq.io: file [" + path + "/locker.tmp] can not be opened: Permission denied; the "
                             "personal folder " + path + "/ must be writable\nPlease contact support.";
    const std::string wrapped = host::wrap_box_text(text, 72);
    std::size_t start = 0;
    // Lines are measured in bytes, which equal columns here since the message is ASCII; the tail
    // after the last break has no line end and is checked after the loop.
    for (std::size_t end; (end = wrapped.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 72u) << wrapped.substr(start, end - start);
    EXPECT_LE(wrapped.size() - start, 72u);
    EXPECT_TRUE(only_broken_at_spaces_and_separators(text, wrapped)) << wrapped;
    EXPECT_NE(wrapped.find("_name/\n"), std::string::npos) << "the path itself is broken";
}

}
}

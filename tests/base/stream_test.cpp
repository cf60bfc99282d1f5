/*
 * Tests how Stream reports errors, and how it reads and writes length-prefixed binary strings.
 * Stream::error throws an IOException whose text names the buffer in brackets; for a StringBuffer
 * that name is its content, escaped and cut after 64 bytes. A binary string is a four-byte
 * little-endian length followed by its bytes, and a read that runs short fails with "unexpected
 * end of buffer" and leaves the target unchanged.
 */
#include "engine/base/stream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/exception.h"
#include "engine/base/string_utils.h"
#include "engine/base/tstream.h"

namespace kq {
namespace {

TEST(Stream, ErrorNamesTheBuffer)
{
    StringBuffer buffer("abc");
    Stream stream(buffer);
    try {
        stream.error("bad");
    } catch (const IOException& error) {
        EXPECT_STREQ(error.what(), "kq.io: (in stream [abc]) bad");
    }
}

// A text in memory is named by its content: an error about a whole damaged file read into
// memory shows its first 64 bytes, escaped (line ends too), and "...", on one short line.
TEST(Stream, ErrorShowsAShortEscapedNameOfAText)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string content;
        std::string name;
    };
    const std::string sixty_four(64, 'a');
    std::string large(2 * 1024 * 1024, 'z');
    // Four raw bytes that all need escaping, then 60 'z', make the first 64 bytes; the count is
    // taken before escaping, so the name shows the four escapes, then 60 'z' and "...".
    large.replace(0, 4, "\r\n\xff\0"s);
    const Case cases[] = {
        {"", "[]"},
        {"line\r\nnext\t\x1b\x07\xff", "[line\\x0D\\x0Anext\\x09\\x1B\\x07\\xFF]"},
        {sixty_four, "[" + sixty_four + "]"},
        {sixty_four + "b", "[" + sixty_four + "...]"},
        {large, "[\\x0D\\x0A\\xFF\\x00" + std::string(60, 'z') + "...]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringBuffer buffer(c.content);
        EXPECT_EQ(buffer.name(), c.name);
        Stream stream(buffer);
        try {
            stream.error("bad");
            ADD_FAILURE() << "no error";
        } catch (const IOException& error) {
            EXPECT_EQ(std::string(error.what()), "kq.io: (in stream " + c.name + ") bad");
        }
    }
    // The text format's errors name the stream the same way.
    StringBuffer text(sixty_four + "\n\"open");
    TStream reader(text);
    std::string token;
    try {
        reader >> token;
        reader >> token;
        ADD_FAILURE() << "read " << token;
    } catch (const IOException& error) {
        // rfind at position 0 checks that the message starts with the cut name.
        EXPECT_EQ(error.message().rfind("(in stream [" + sixty_four + "...] at line ", 0), 0u) << error.message();
    }
}

TEST(Stream, BinaryStringReads)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string bytes;
        std::string text;   // expected when it reads
        bool fails;
    };
    // A length of 3 with two bytes left, and a length of 0xFFFFFFFF, must both fail as the end of
    // the buffer; so must a length field cut short.
    const Case cases[] = {
        {"\x02\0\0\0hi"s, "hi", false},
        {"\0\0\0\0"s, "", false},
        {"\x02\0\0"s, "", true},
        {"\x03\0\0\0hi"s, "", true},
        {"\xff\xff\xff\xff"s, "", true},
    };
    for (const Case& c : cases) {
        StringBuffer buffer(c.bytes);
        Stream stream(buffer);
        std::string text = "untouched";
        if (c.fails) {
            try {
                read_binary(stream, text);
                ADD_FAILURE() << "read";
            } catch (const IOException& error) {
                EXPECT_EQ(error.message(), "(in stream [" + printable_text(c.bytes, false) + "]) unexpected end of buffer.");
            }
            // A failed read leaves the target string as it was.
            EXPECT_EQ(text, "untouched");
        } else {
            read_binary(stream, text);
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(Stream, BinaryStringWrites)
{
    StringBuffer buffer;
    Stream stream(buffer);
    write_binary(stream, std::string());
    write_binary(stream, std::string("hi"));
    // The empty string is four zero bytes, then "hi" is 2 as four little-endian bytes and its two
    // bytes, ten bytes in all.
    EXPECT_EQ(buffer.str(), std::string("\0\0\0\0\x02\0\0\0hi", 10));
}

}
}

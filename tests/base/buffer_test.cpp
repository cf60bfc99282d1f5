/*
 * Tests the byte buffers under the streams: a string buffer in memory, a null buffer that drops
 * what is written, and a file buffer. Each test drives a buffer through read, write and seek, then
 * checks the position seek returns, the end test, the size and the bracketed name that error texts
 * use. The file tests work in a fresh temporary folder, and each FileBuffer is closed by its scope
 * before the next one opens the same path, so its bytes are on disk when they are read back. The
 * last tests run TStream reading and writing over a file and compare the result with the same text
 * in memory.
 */
#include "engine/base/buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/exception.h"
#include "engine/base/stream.h"
#include "engine/base/string_stream.h"
#include "tests/base/temp_dir.h"

namespace kq {
namespace {

// Asks for n bytes, then shrinks the string to the count read returned, so a short read at the end
// yields only the bytes that exist; for example, asking "abc" for 5 gives "abc".
std::string read_some(Buffer& buffer, std::uint32_t n)
{
    std::string text(n, '\0');
    text.resize(buffer.read(text.data(), n));
    return text;
}

TEST(StringBuffer, ReadSeekAndWrite)
{
    StringBuffer buffer("abc");
    EXPECT_EQ(buffer.mode(), mode_read);
    EXPECT_EQ(read_some(buffer, 5), "abc");
    EXPECT_TRUE(buffer.is_eof());
    // After the read the position is 3, so one step back gives 2 and the next read yields only
    // "c".
    EXPECT_EQ(buffer.seek(-1, seek_current), 2);
    EXPECT_EQ(read_some(buffer, 5), "c");

    // On three bytes of content a positive offset from the end lands on 2, not past the end.
    EXPECT_EQ(buffer.seek(1, seek_end), 2);
    EXPECT_EQ(buffer.seek(10, seek_begin), 3) << "kept within the content";
    // From position 3, -10 would give -7; it is held at 0.
    EXPECT_EQ(buffer.seek(-10, seek_current), 0);
    // Seek to 1 from the beginning, then 1 more from there, gives 2.
    EXPECT_EQ(buffer.seek(1, seek_begin | seek_current), 2) << "begin, then current";

    // The position is set to 1 before writing, so the read below shows the write moved it from 1
    // to 3, which is where "xy" now starts.
    buffer.seek(1, seek_begin);
    EXPECT_EQ(buffer.write("xy", 2), 2u);
    EXPECT_EQ(buffer.str(), "abcxy") << "writes append at the end";
    EXPECT_EQ(read_some(buffer, 5), "xy") << "the position moved by the count written";
    EXPECT_EQ(buffer.name(), "[abcxy]");
    EXPECT_EQ(buffer.size(), 5u);
    // A default-constructed string buffer starts empty and is opened for creating and writing, not
    // for reading.
    EXPECT_EQ(StringBuffer().mode(), mode_create | mode_write);
}

TEST(NullBuffer, DropsEverything)
{
    NullBuffer buffer;
    char byte = 0;
    EXPECT_EQ(buffer.mode(), 0x09u);
    EXPECT_EQ(buffer.write("abc", 3), 3u);
    EXPECT_EQ(buffer.read(&byte, 1), 0u);
    // Any seek on the null buffer returns 0, and it is always at its end with size 0.
    EXPECT_EQ(buffer.seek(5, seek_begin), 0);
    EXPECT_TRUE(buffer.is_eof());
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.name(), "[null buffer]");
}

TEST(FileBuffer, WriteAppendAndRead)
{
    TempDir dir;
    const std::string path = dir.file("a.txt");
    {
        FileBuffer file(path, mode_create | mode_write);
        EXPECT_EQ(file.write("hello", 5), 5u);
        EXPECT_EQ(file.name(), "[file \"" + path + "\"]");
    }
    {
        // The seek to the beginning does not decide where an append write lands: the size of 6
        // below shows "!" went after "hello".
        FileBuffer file(path, mode_append | mode_write);
        file.seek(0, seek_begin);
        file.write("!", 1);
    }
    FileBuffer file(path, mode_read);
    EXPECT_EQ(file.size(), 6u);
    EXPECT_FALSE(file.is_eof());
    // On 6 bytes, one step back from the end is position 5, where the "!" is.
    EXPECT_EQ(file.seek(-1, seek_end), 5);
    // Asking for 4 bytes at position 5 returns the single byte left and sets the end flag.
    EXPECT_EQ(read_some(file, 4), "!");
    EXPECT_TRUE(file.is_eof());
    // Only the beginning origin is applied, so the position is 1 and the next three bytes are
    // "ell".
    EXPECT_EQ(file.seek(1, seek_begin | seek_end), 1) << "the first origin bit wins";
    EXPECT_EQ(read_some(file, 3), "ell");
}

TEST(FileBuffer, CreateTruncatesAndTemporaryIsRemoved)
{
    TempDir dir;
    const std::string path = dir.file("t.bin");
    // The old content makes the size of 0 below show that mode_create truncated the file.
    std::ofstream(path) << "old content";
    {
        FileBuffer file(path, mode_create | mode_read | mode_write | mode_temporary);
        EXPECT_EQ(file.size(), 0u);
        file.write("ab", 2);
        file.seek(0, seek_begin);
        EXPECT_EQ(read_some(file, 2), "ab");
    }
    // The file opened with mode_temporary is gone once its FileBuffer is destroyed.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(FileBuffer, DenyBitsKeepOtherDenyingOpenersOut)
{
    TempDir dir;
    const std::string path = dir.file("locker.tmp");
    // The holder stays open until the end of the test, so its deny bit is in force for both
    // openers below.
    FileBuffer holder(path, mode_create | mode_write | mode_deny_write);
    holder.write("1234", 4);
    // A second opener that also asks to deny writes is refused with IOException before it can
    // truncate the file.
    EXPECT_THROW(FileBuffer(path, mode_create | mode_write | mode_deny_write), IOException);
    // A plain reader without deny bits is let in and sees the holder's bytes.
    FileBuffer reader(path, mode_read);
    EXPECT_EQ(read_some(reader, 4), "1234") << "the refused opener did not truncate";
}

// Reads are served from a block read ahead; position, end test, seeks and writes must behave
// as if every read went to the file.
TEST(FileBuffer, ReadAheadKeepsPositionSeeksAndWrites)
{
    TempDir dir;
    const std::string path = dir.file("big.bin");
    // Byte i is 'a' + i % 26, so the expected bytes at any offset can be cut from content.
    std::string content(40000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + i % 26);
    std::ofstream(path, std::ios::binary) << content;

    FileBuffer file(path, mode_read | mode_write);
    EXPECT_EQ(read_some(file, 3), content.substr(0, 3));
    EXPECT_EQ(file.seek(0, seek_current), 3);
    // The reader stands at 3 after reading three bytes, so -2 from there gives 1.
    EXPECT_EQ(file.seek(-2, seek_current), 1);
    EXPECT_EQ(read_some(file, 30000), content.substr(1, 30000)) << "a read across blocks is whole";
    EXPECT_EQ(file.seek(-30000, seek_current), 1) << "back before the block read ahead";
    EXPECT_EQ(read_some(file, 1), content.substr(1, 1));
    // On 40000 bytes, three back from the end is 39997, which leaves three bytes to read.
    EXPECT_EQ(file.seek(-3, seek_end), 39997);
    EXPECT_EQ(read_some(file, 10), content.substr(39997));
    EXPECT_TRUE(file.is_eof());
    // Stepping back from the end position 40000 to 39999 clears the end flag.
    EXPECT_EQ(file.seek(-1, seek_current), 39999);
    EXPECT_FALSE(file.is_eof());

    // Seek to 10 and read 2, which leaves the reader at 12; "XY" then covers bytes 12 and 13, so
    // the position is 14 afterwards.
    file.seek(10, seek_begin);
    read_some(file, 2);
    EXPECT_EQ(file.write("XY", 2), 2u);
    EXPECT_EQ(file.seek(0, seek_current), 14) << "the write went where the reader stood";
    EXPECT_EQ(read_some(file, 2), content.substr(14, 2));
    file.seek(10, seek_begin);
    // Bytes 10 to 15 read back as two original bytes, the written "XY", then two original bytes,
    // and the size is unchanged.
    EXPECT_EQ(read_some(file, 6), content.substr(10, 2) + "XY" + content.substr(14, 2));
    EXPECT_EQ(file.size(), 40000u);
}

TEST(FileBuffer, TextReadFromAFileMatchesTheSameTextInMemory)
{
    TempDir dir;
    const std::string path = dir.file("doc.sdt");
    std::string text;
    // Each line has CR LF, both comment forms, a quoted string with an escaped quote, a bracketed
    // token and a lone slash; lines are added until the text passes 50000 bytes, so the file
    // reader must read ahead more than once while the memory reader sees one string.
    for (int i = 0; text.size() < 50000; ++i)
        text += "node_" + std::to_string(i) + " /* c */ { a \"q\\\"\" [b] /x } // e\r\n";
    std::ofstream(path, std::ios::binary) << text;

    // Collects every token and the final line number, so comparing the pairs checks both the
    // tokens and the line counting.
    const auto scan = [](TStream& stream) {
        std::vector<std::string> tokens;
        while (!stream.is_eof())
            tokens.push_back(stream.read_token());
        return std::pair(tokens, stream.line());
    };
    FileBuffer file(path, mode_read);
    TStream from_file(file);
    StringStream from_memory(text);
    EXPECT_EQ(scan(from_file), scan(from_memory));
}

TEST(FileBuffer, MissingFileNamesPathReasonFolderAndCurrentDir)
{
    const std::string path = "no/such/file.txt";
    try {
        FileBuffer file(path, mode_read);
        ADD_FAILURE() << "opened";
    } catch (const IOException& error) {
        StringStream current;
        // The expected message ends with the current directory and a trailing slash.
        current << std::filesystem::current_path().string() + "/";
        const std::string text = error.what();
        // The folder part of the message is the path up to its last slash, "no/such/".
        EXPECT_EQ(text, "kq.io: file [" + path + "] can not be opened: No such file or directory (folder no/such/, "
                        "current directory is " + current.str() + ")");
    }
}

// A failing read must not look like the end of the file: the reader would take a part of the
// file for all of it.
TEST(FileBuffer, AReadErrorIsAnErrorNotTheEnd)
{
    TempDir dir;
    FileBuffer folder(dir.path(), mode_read);  // opens, but every read fails
    // A one-byte read and a read of the whole 64 KiB stack array must both throw rather than
    // return 0.
    for (std::uint32_t n : {1u, 64u * 1024})
        try {
            char bytes[64 * 1024];
            folder.read(bytes, n);
            ADD_FAILURE() << "read " << n;
        } catch (const IOException& error) {
            EXPECT_EQ(std::string(error.what()),
                      "kq.io: file [" + dir.path() + "] can not be read: Is a directory");
        }
    // read_all must also throw, not return what it got before the failure as if it were the whole
    // file.
    EXPECT_THROW(read_all(folder), IOException);
}

TEST(FileBuffer, SizesAndWholeReadsAreNotCutAtFourGigabytes)
{
    TempDir dir;
    const std::string path = dir.file("big.bin");
    {
        std::ofstream(path) << "x";
    }
    // Sparse: takes no room on the disk.
    const std::uint64_t length = (std::uint64_t(1) << 32) + 3;
    std::filesystem::resize_file(path, length);
    FileBuffer file(path, mode_read);
    EXPECT_EQ(file.size(), length);
    Stream stream(file);
    EXPECT_EQ(stream.size(), length);

    // 200 * 1024 + 5 is 204805 bytes; read_all must return all of them, starting with the "x" and
    // then zero bytes from the extension.
    std::filesystem::resize_file(path, 200 * 1024 + 5);
    FileBuffer smaller(path, mode_read);
    const std::string content = read_all(smaller);
    EXPECT_EQ(content.size(), 200u * 1024 + 5);
    EXPECT_EQ(content.substr(0, 2), std::string("x\0", 2));
}

TEST(TStreamOverBuffer, ErrorNamesTheBuffer)
{
    TempDir dir;
    const std::string path = dir.file("doc.sdt");
    std::ofstream(path) << "a\n\nb ]";
    FileBuffer file(path, mode_read);
    try {
        TStream stream(file);
        stream.skip_token();
        stream.skip_token();
        ADD_FAILURE() << "no error";
    } catch (const IOException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "kq.io: (in stream [file \"" + path + "\"] at line 3) mismatched closing bracked ']'.");
    }
}

// In a file the closing brace takes back the indentation unit that the line end wrote; a
// string buffer only appends, so there the unit stays.
TEST(TStreamOverBuffer, PopTabStepsBackInAFile)
{
    const auto write_nested = [](TStream& out) {
        out << "a" << t_io::endl << t_io::open_brace << t_io::endl << t_io::push_tab;
        out << "b" << t_io::endl << t_io::pop_tab << t_io::close_brace << t_io::endl;
    };
    TempDir dir;
    const std::string path = dir.file("nested.sdt");
    {
        FileBuffer file(path, mode_create | mode_write);
        TStream out(file);
        write_nested(out);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // push_tab writes the two-space unit at once, so "b" is indented; in the file the close brace
    // then stands at column 0.
    EXPECT_EQ(text, "a\r\n{\r\n  b\r\n}\r\n");

    StringStream memory;
    write_nested(memory);
    EXPECT_EQ(memory.str(), "a\r\n{\r\n  b\r\n  }\r\n");
}

}
}

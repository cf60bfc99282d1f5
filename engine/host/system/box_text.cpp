/*
 * Wraps text for a message box one line at a time: wrap_box_text splits at '\n', and wrap_line
 * strips and restores a trailing '\r' and leaves short lines untouched. LineWrapper packs the
 * space-separated words of longer lines, counting only UTF-8 lead bytes as characters. Words
 * longer than a line are cut by first_piece, which prefers a break after a '/'.
 */
#include "engine/host/system/box_text.h"

#include <algorithm>
#include <string_view>

namespace kq::host {

namespace {

bool continues_character(char byte)
{
    // UTF-8 continuation bytes have the pattern 10xxxxxx, so only ASCII and lead bytes count as
    // characters.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (char byte : text)
        count += !continues_character(byte);
    return count;
}

/// The byte length of the word's first piece of at most `columns` characters: up to its last
/// '/' within them, or all of them.
std::size_t first_piece(std::string_view word, std::size_t columns)
{
    std::size_t end = 0;
    std::size_t after_slash = 0;
    for (std::size_t count = 0; end < word.size(); ++count) {
        if (count == columns)
            break;
        const char byte = word[end];
        do
            ++end;
        while (end < word.size() && continues_character(word[end]));
        if (byte == '/')
            after_slash = end;
    }
    // Example: "/usr/share/games" with 8 columns stops after "/usr/sha"; the last '/' seen set
    // after_slash to 5, so the piece is "/usr/". When the rest of the word fits, end reaches the
    // word's size and is returned even if a slash was seen.
    return after_slash > 0 && end < word.size() ? after_slash : end;
}

class LineWrapper
{
public:
    LineWrapper(std::string& out, std::size_t columns) : m_out(out), m_columns(columns) {}

    void add_word(std::string_view word)
    {
        const std::size_t length = characters(word);
        // The extra 1 is the space that separates this word from the one before it on the line.
        if (m_used > 0 && m_used + 1 + length <= m_columns) {
            m_out += ' ';
            append(word, length + 1);
            return;
        }
        if (m_used > 0)
            m_out += '\n';
        m_used = 0;
        while (characters(word) > m_columns) {
            const std::size_t piece = first_piece(word, m_columns);
            m_out.append(word.substr(0, piece));
            m_out += '\n';
            word.remove_prefix(piece);
        }
        append(word, characters(word));
    }

private:
    /// Adds the word, which takes `columns` of the line (with the space before it, if any).
    void append(std::string_view word, std::size_t columns)
    {
        m_out.append(word);
        m_used += columns;
    }

    std::string& m_out;
    std::size_t m_columns;
    std::size_t m_used = 0;
};

void wrap_line(std::string_view line, std::size_t columns, std::string& out)
{
    const bool carriage_return = !line.empty() && line.back() == '\r';
    if (carriage_return)
        line.remove_suffix(1);
    if (characters(line) <= columns) {
        out.append(line);
    } else {
        LineWrapper wrapper(out, columns);
        // Using <= lets a trailing space yield a final empty word; for the last word find returns
        // npos, which is clamped to the line's size.
        for (std::size_t start = 0; start <= line.size();) {
            const std::size_t space = std::min(line.find(' ', start), line.size());
            wrapper.add_word(line.substr(start, space - start));
            start = space + 1;
        }
    }
    if (carriage_return)
        out += '\r';
}

}

std::string wrap_box_text(const std::string& text, std::size_t columns)
{
    if (columns == 0)
        return text;
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        wrap_line(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start),
                  columns, out);
        if (end == std::string::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

}

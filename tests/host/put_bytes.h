#pragma once

// Little-endian integers appended to a file built in memory, byte by byte.
#include <cstdint>
#include <string>

namespace kq::test {

/// The low 16 bits of `value`, low byte first.
inline void put_u16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put_u32(std::string& out, std::uint32_t value)
{
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

}  // namespace kq::test

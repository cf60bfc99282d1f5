#pragma once

// The whole of a file as it lies on the disk.
#include <fstream>
#include <iterator>
#include <string>

namespace kq::test {

/// The bytes of the file at `path`; empty when it cannot be read.
inline std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kq::test

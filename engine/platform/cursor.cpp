/*
 * Loads cursor resources: `CursorLoader` reads the whole stream for "cur", "ani" and "ico" keys,
 * parses it with `read_cursor_file` and wraps the shape in a Cursor. A failed load gives an empty
 * pointer, and `stand_in` gives the system arrow.
 */
#include "engine/platform/cursor.h"

#include <vector>

#include "engine/base/file_path.h"
#include "engine/base/log.h"
#include "engine/base/tstream.h"
#include "engine/host/window/cursor_file.h"

namespace kq {

namespace {

// The system cursor's kind of the arrow.
constexpr int arrow_kind = 1;

}

SharedPtr<Resource> CursorLoader::load_from_stream(ResStream& stream, const ResRequest& request)
{
    const std::string extension = FilePath(request.m_key.m_path).extension();
    if (extension != "cur" && extension != "ani" && extension != "ico")
        return {};
    std::vector<std::uint8_t> bytes(stream.m_buffer->size());
    // Trimmed to the bytes actually read, so a short read parses only what arrived.
    bytes.resize(stream.m_buffer->read(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    host::CursorFile file;
    std::string error;
    if (!host::read_cursor_file(bytes.data(), bytes.size(), extension, file, error)) {
        get_log("window") << "! cursor " << request.m_key.m_path.c_str() << " not loaded: " << error.c_str() << t_io::endl;
        return {};
    }
    return SharedPtr<Resource>(new Cursor(std::make_shared<const host::CursorShape>(std::move(file))));
}

SharedPtr<Resource> CursorLoader::stand_in(const ResRequest&)
{
    return SharedPtr<Resource>(new Cursor(host::system_cursor(arrow_kind)));
}

}

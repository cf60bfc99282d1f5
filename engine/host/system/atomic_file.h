#pragma once

#include <string>
#include <string_view>

namespace kq::host {

/// Replaces the file at `path` by `content`, so that no reader ever meets a part of it: the
/// bytes go to a temporary file created under a name of its own in the same folder, are
/// flushed to the disk and renamed over the path, and the folder is flushed. On failure the
/// old file is untouched, the temporary file is gone, and the system's reason is returned
/// ("<path>: <reason>"); empty on success. The file takes the user's umask. When `unflushed`
/// is given, a folder that could not be flushed after the rename is no failure: the file has
/// been replaced, only whether the rename outlasts a power loss is in doubt, and the folder's
/// reason goes there (empty when it was flushed).
std::string write_file_atomically(const std::string& path, std::string_view content,
                                  std::string* unflushed = nullptr);

/// Removes from the folder the temporary files that `write_file_atomically` left when its
/// process was killed: files named "<name>.<pid>.<n>.tmp" whose process no longer runs. Those
/// of running processes (this one included) are left alone. Returns how many were removed.
int remove_stale_temporaries(const std::string& folder);

}

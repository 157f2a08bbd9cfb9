// The save file on disk: replaced whole through a temporary file, read whole with a size limit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace mg::save {

/// Writes `text` over `file` through a temporary file in the same folder, flushed to disk and
/// renamed into place. Returns the reason in the player's words when it fails (empty on
/// success); the old file then stays as it was and no temporary file is left behind. When
/// `file` is a symbolic link, the file it points to is replaced and the link stays. Temporary
/// files beside the target whose saving process is gone (killed mid-save) are removed.
std::string write_file_atomically(const std::filesystem::path& file, std::string_view text);

/// What reading a save file from disk found.
struct FileText {
    enum class Outcome { read, missing, failed };
    Outcome outcome = Outcome::failed;
    std::string text;   // the whole file, when read
    std::string error;  // the reason in the player's words, when failed
};

/// Reads a regular file of at most `max_size` bytes; never blocks on a pipe or a device.
FileText read_file_whole(const std::filesystem::path& file, std::size_t max_size);

}  // namespace mg::save

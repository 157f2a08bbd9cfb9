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
/// `file` is a symbolic link, the file it points to is replaced and the link stays. Something
/// there that is not a regular file (a folder, a device, a pipe, a socket) is never replaced:
/// the save is refused before anything is written. Temporary files beside the target whose
/// saving process is gone (killed mid-save) are removed.
std::string write_file_atomically(const std::filesystem::path& file, std::string_view text);

/// Why a save may not replace `file`, in the player's words: something is there and it is not a
/// regular file (a link is judged by the file it points to). Empty when `file` is a regular file
/// or nothing is there.
std::string not_a_save_target(const std::filesystem::path& file);

/// The system's reason for a failed file operation (an errno value) in the player's words.
std::string file_error_text(int err);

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

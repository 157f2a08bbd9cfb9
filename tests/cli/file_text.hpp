// Whole files as text, byte for byte, for the tests and tools that read and write saves and scripts.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace file_text {

/// The file's bytes; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Replaces the file with exactly these bytes.
inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace file_text

// Replacing the save file safely and reading it back, through POSIX calls whose failures are told in the player's words.
#include "state/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace mg::save {
namespace {

namespace fs = std::filesystem;

/// The system's reason for a failed file operation, in words a player understands (the
/// system's own texts are English, so only the error's number is added to an unlisted one).
std::string errno_text(int err) {
    switch (err) {
        case ENOENT: return "フォルダが見つかりません";
        case ENOTDIR: return "保存先のフォルダがフォルダではありません";
        case EACCES:
        case EPERM: return "書き込む権限がありません";
        case EROFS: return "読み取り専用の場所です";
        case ENOSPC:
        case EDQUOT: return "ディスクの空きが足りません";
        case EFBIG: return "ファイルが大きすぎます";
        case EISDIR: return "同じ名前のフォルダがあります";
        case EIO: return "ディスクの読み書きに失敗しました";
        case ELOOP: return "シンボリックリンクが循環しているか、多すぎます";
        case ENAMETOOLONG: return "ファイル名が長すぎます";
        case EMFILE:
        case ENFILE: return "開いているファイルが多すぎます";
        case EBUSY:
        case ETXTBSY: return "ファイルが使用中です";
        case EEXIST: return "同じ名前のファイルがあります";
        case EXDEV: return "別のディスクへは置き換えられません";
        case EINVAL: return "この名前や場所は使えません";
        default: return "ファイル操作に失敗しました（エラー番号 " + std::to_string(err) + "）";
    }
}

/// A temporary file that is removed unless it has been renamed into place.
struct TempFile {
    int fd = -1;
    fs::path path;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }
};

/// Makes the rename itself durable; some file systems cannot, and the save is complete anyway.
void sync_directory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string too_large(std::size_t max_size) {
    return "セーブファイルが大きすぎます（" + std::to_string(max_size >> 20) + " MB まで）";
}

FileText failed(std::string error) { return {FileText::Outcome::failed, {}, std::move(error)}; }

}  // namespace

std::string write_file_atomically(const fs::path& file, std::string_view text) {
    if (!file.has_filename()) return "保存先にファイル名がありません";
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");

    TempFile tmp;
    fs::path candidate;
    int open_error = 0;
    for (int attempt = 0; attempt < 100 && tmp.fd < 0; ++attempt) {
        candidate = dir / (file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        open_error = errno;
        if (fd >= 0) {
            tmp.fd = fd;
            tmp.path = candidate;
        } else if (open_error != EEXIST) {
            break;
        }
    }
    if (tmp.fd < 0) return "一時ファイルを作れません: " + errno_text(open_error) + " [" + candidate.string() + "]";

    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(tmp.fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "書き込めません: " + errno_text(errno);
        if (n == 0) return "書き込みが途中で止まりました";
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(tmp.fd) != 0) return "ディスクに書き込めません: " + errno_text(errno);
    const int closed = ::close(tmp.fd);
    tmp.fd = -1;
    if (closed != 0) return "書き込みを完了できません: " + errno_text(errno);
    if (::rename(tmp.path.c_str(), file.c_str()) != 0) return "セーブファイルを置き換えられません: " + errno_text(errno);
    tmp.path.clear();
    sync_directory(dir);
    return {};
}

FileText read_file_whole(const fs::path& file, std::size_t max_size) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return {FileText::Outcome::missing, {}, {}};
        return failed("セーブファイルを開けません: " + errno_text(err));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed("セーブファイルを調べられません: " + errno_text(errno));
    if (!S_ISREG(st.st_mode)) return failed("セーブファイルが普通のファイルではありません（フォルダなど）");
    if (static_cast<std::uintmax_t>(st.st_size) > max_size) return failed(too_large(max_size));

    FileText read{FileText::Outcome::read, {}, {}};
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed("セーブファイルを読めません: " + errno_text(errno));
        if (n == 0) break;
        if (read.text.size() + static_cast<std::size_t>(n) > max_size) return failed(too_large(max_size));
        read.text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return read;
}

}  // namespace mg::save

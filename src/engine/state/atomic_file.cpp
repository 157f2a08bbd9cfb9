// Replacing the save file safely and reading it back, through POSIX calls whose failures are told in the player's words.
#include "state/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

/// What stands at a save's path instead of a regular file, in the player's words.
std::string kind_text(mode_t mode) {
    if (S_ISDIR(mode)) return "フォルダ";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "デバイス";
    if (S_ISFIFO(mode)) return "名前付きパイプ";
    if (S_ISSOCK(mode)) return "ソケット";
    return "特殊なファイル";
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

/// The temporary files of a save stand beside it as "{name}.tmp-{pid}-{n}"; a long name is
/// shortened (at a character's start) so that the temporary name fits the file-name limit.
std::string temp_prefix(const std::string& name) {
    constexpr std::size_t kNameMax = 255;
    constexpr std::size_t kSuffixRoom = 5 + 20 + 1 + 3;  // ".tmp-", a process id, "-", an attempt
    std::size_t keep = std::min(name.size(), kNameMax - kSuffixRoom);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + ".tmp-";
}

/// Removes temporary files that a save killed half-way left beside the target: those whose
/// process is gone. Names that do not have the exact form are not touched.
void remove_stale_temps(const fs::path& dir, const std::string& prefix) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() || dash > 18) continue;
        if (rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
            continue;
        const auto pid = static_cast<pid_t>(std::stoll(rest.substr(0, dash)));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its process runs (or is not ours to judge)
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(entry.path().c_str());
    }
}

FileText failed(std::string error) { return {FileText::Outcome::failed, {}, std::move(error)}; }

}  // namespace

std::string file_error_text(int err) { return errno_text(err); }

std::string not_a_save_target(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return "保存先が普通のファイルではありません（" + kind_text(st.st_mode) + "）";
}

std::string write_file_atomically(const fs::path& given, std::string_view text) {
    if (!given.has_filename()) return "保存先にファイル名がありません";
    if (std::string refused = not_a_save_target(given); !refused.empty()) return refused;
    // a link stays a link: the file it points to is the one replaced
    fs::path file = given;
    for (int depth = 0;; ++depth) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (depth == 40) return "セーブファイルを置き換えられません: " + errno_text(ELOOP);
        std::error_code ec;
        const fs::path to = fs::read_symlink(file, ec);
        if (ec) return "セーブファイルを置き換えられません: " + errno_text(ec.value());
        file = to.is_absolute() ? to : file.parent_path() / to;
    }
    if (!file.has_filename()) return "保存先にファイル名がありません";
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = temp_prefix(file.filename().string());
    remove_stale_temps(dir, prefix);

    TempFile tmp;
    fs::path candidate;
    int open_error = 0;
    for (int attempt = 0; attempt < 100 && tmp.fd < 0; ++attempt) {
        candidate = dir / (prefix + std::to_string(::getpid()) + "-" + std::to_string(attempt));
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
    // what stands there may have changed while the file was written
    if (std::string refused = not_a_save_target(file); !refused.empty()) return refused;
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

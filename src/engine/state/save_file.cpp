// Saving the game to its file and loading it back: the writer, the guarded reader and the atomic file put together.
#include "state/save_file.hpp"

#include "state/tile_fields.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "state/atomic_file.hpp"
#include "state/guarded_json.hpp"
#include "state/save_reader.hpp"
#include "state/save_writer.hpp"
#include "state/value_ranges.hpp"

namespace mg {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kExpectedSaveSize = std::size_t{2} << 20;  // a century of play: 1.7 MB; a crowded late game 2.5 MB

SaveResult save_failure(const std::string& error, const fs::path& file) {
    return {false, "保存エラー: " + error, "セーブに失敗しました (" + file.string() + "): " + error};
}

LoadResult load_failure(const std::string& reason, std::string_view origin, std::string_view detail = {}) {
    std::string console = "セーブファイルを読み込めません (" + std::string(origin) + "): " + reason;
    if (!detail.empty()) console += " [" + std::string(detail) + "]";
    return {false, "読み込みエラー: " + reason, std::move(console)};
}

LoadResult load_text(std::string_view text, GameData& data, MapGrid& map, Random* rng, std::string_view origin) {
    std::string detail;
    try {
        const save::Json root = save::parse_guarded(text, detail);
        GameData fresh;
        MapGrid fresh_map;
        std::optional<Random::State> random;
        save::read_game(root, fresh, fresh_map, &random);
        refresh_all_tile_fields(fresh, fresh_map);  // as a rebuilt map: office names and residents' tiles
        data = std::move(fresh);
        map = std::move(fresh_map);
        if (rng && random) rng->restore(*random);
        return {true, std::string(kLoadSucceeded), {}};
    } catch (const save::LoadError& e) {
        return load_failure(e.what(), origin, detail);
    } catch (const std::exception& e) {
        return load_failure("ファイルを読み取れません", origin, e.what());
    }
}

}  // namespace

std::string save_to_string(const GameData& data, const MapGrid& map, const Random* rng) {
    const save::Json doc = save::save_document(data, map, rng);
    // As dump(4, ' ', false) writes it, into room made up front: growing the text step by step
    // copied it again and again and took more than half the time of a save.
    std::string text;
    text.reserve(kExpectedSaveSize);
    nlohmann::detail::serializer<save::Json> out(nlohmann::detail::output_adapter<char>(text), ' ');
    out.dump(doc, true, false, 4);
    return text;
}

SaveResult save_game(const GameData& data, const MapGrid& map, const fs::path& file, const Random* rng) {
    std::string text;
    try {
        text = save_to_string(data, map, rng);
    } catch (const std::exception& e) {
        return save_failure(std::string("セーブデータを作れません: ") + e.what(), file);
    }
    if (std::string error = save::write_file_atomically(file, text); !error.empty()) return save_failure(error, file);
    return {true, std::string(kSaveSucceeded), {}};
}

fs::path autosave_path(const fs::path& save_file) {
    return (save_file.has_parent_path() ? save_file.parent_path() : fs::path(".")) / kAutosaveFileName;
}

SaveResult autosave_game(const GameData& data, const MapGrid& map, const fs::path& save_file, const Random* rng) {
    const fs::path current = autosave_path(save_file);
    const fs::path previous = current.parent_path() / kPreviousAutosaveFileName;
    fs::path staged = previous;
    staged += ".tmp";
    // Nothing there that is not a regular file is renamed, replaced or removed.
    if (std::string refused = save::not_a_save_target(current); !refused.empty()) return save_failure(refused, current);
    for (const fs::path& kept : {previous, staged}) {
        if (std::string refused = save::not_a_save_target(kept); !refused.empty())
            return save_failure("前回のオートセーブを残せません: " + refused, kept);
    }
    std::error_code ec;
    if (fs::exists(current, ec)) {
        // The last autosave becomes the previous one in one step; when that fails both stay as they were.
        // A link is followed, so that the previous autosave keeps the old text and not the link.
        fs::remove(staged, ec);
        ec.clear();
        if (::linkat(AT_FDCWD, current.c_str(), AT_FDCWD, staged.c_str(), AT_SYMLINK_FOLLOW) != 0)
            fs::copy_file(current, staged, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(staged, previous, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(staged, ignored);
            return save_failure("前回のオートセーブを残せません: " + save::file_error_text(ec.value()), previous);
        }
    }
    return save_game(data, map, current, rng);
}

LoadResult load_from_string(std::string_view text, GameData& data, MapGrid& map, Random* rng) {
    return load_text(text, data, map, rng, "テキスト");
}

LoadResult load_game(const fs::path& file, GameData& data, MapGrid& map, Random* rng) {
    const std::string origin = file.string();
    save::FileText read = save::read_file_whole(file, kMaxSaveFileSize);
    switch (read.outcome) {
        case save::FileText::Outcome::missing:
            return {false, std::string(kSaveFileMissing), "セーブファイルが見つかりません (" + origin + ")"};
        case save::FileText::Outcome::failed: return load_failure(read.error, origin);
        case save::FileText::Outcome::read: break;
    }
    return load_text(read.text, data, map, rng, origin);
}

fs::path get_save_path(const fs::path& exe_dir) { return exe_dir / kSaveFileName; }

}  // namespace mg

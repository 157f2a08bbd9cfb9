// Fuzzes the save-file loader alone, as fast as it goes: whatever a file holds, loading either
// accepts it or refuses it with the load error text and leaves the game as it was. No saving and
// no play (save_loader_fuzz does those), so that it tries thousands of files a second and can
// reach the checks deep inside a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "state/map_grid.hpp"
#include "state/save_file.hpp"

namespace {

[[noreturn]] void fault(std::string_view what, const std::string& detail) {
    std::cerr << "save validate fuzz: " << what << ": " << detail << '\n';
    std::abort();
}

/// A year no file the fuzzer writes is likely to give, to see that a refusal changed nothing.
constexpr std::int64_t kUntouchedYear = 987654321;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    // One game for every input (a new one costs more than refusing most files): a refusal must
    // leave it as it was, an accepted file replaces it.
    static mg::GameData data;
    static mg::MapGrid map;
    data.game_year = kUntouchedYear;
    const std::size_t companies = data.player_companies.size();
    const bool had_tiles = map.has_tiles();
    const mg::LoadResult r = mg::load_from_string(input, data, map);
    if (r.ok) return 0;
    if (r.message.rfind("読み込みエラー: ", 0) != 0) fault("a refusal without the load error text", r.message);
    if (data.game_year != kUntouchedYear || data.player_companies.size() != companies || map.has_tiles() != had_tiles)
        fault("a refused file changed the game", r.message);
    return 0;
}

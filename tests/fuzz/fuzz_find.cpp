// Find and resolution over any DOS path on a drive mapped onto a small hostile tree: links
// out of it, a link loop, case twins, aliased names. Every listing ends, every name it gives
// is a valid DOS name, and nothing outside the drive (the canary beside it) is ever listed
// or found through a link.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "fuzz_require.h"
#include "platform/dos.h"
#include "platform/names/dos_names.h"

namespace fs = std::filesystem;

namespace {

void put(const fs::path &path) {
    std::ofstream(path) << path.filename().string();
}

// The drive A: and, outside it, the canary whose names no listing may show.
void lay_tree(const fs::path &base) {
    const fs::path drive = base / "drive";
    const fs::path canary = base / "canary";
    fs::create_directories(drive / "SUB" / "deep");
    fs::create_directories(drive / "twin");
    fs::create_directories(drive / "TWIN");
    fs::create_directories(drive / "long directory name");
    fs::create_directories(canary / "CANDIR");
    put(canary / "CANARY.ZZZ");
    for (const char *name : {"A.BAK", "a b.bak", "a.bak", "x&y.bak", ".hidden", "CMakeLists.txt"}) {
        put(drive / name);
    }
    put(drive / "SUB" / "X.BAK");
    put(drive / "SUB" / "deep" / "Y");
    put(drive / "long directory name" / "Z.BAK");
    fs::create_directory_symlink(canary, drive / "OUT");
    fs::create_directory_symlink(canary, drive / "SUB" / "out link");
    fs::create_symlink(canary / "CANARY.ZZZ", drive / "CANARY.ZZZ.LNK");
    fs::create_directory_symlink(".", drive / "LOOP");
    fs::create_directory_symlink("..", drive / "SUB" / "UP");
}

bool is_canary(const char *name) {
    return std::strcmp(name, "CANARY.ZZZ") == 0 || std::strcmp(name, "CANDIR") == 0;
}

fs::path tree_base;

void remove_tree() {
    std::error_code ignored;
    fs::remove_all(tree_base, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    tree_base =
        fs::temp_directory_path() / ("kv-fuzz-find-" + std::to_string(std::random_device{}()));
    const fs::path &base = tree_base;
    lay_tree(base);
    std::atexit(remove_tree);
    const std::string drives = "A=" + (base / "drive").string();
    setenv("DOSDRIVES", drives.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string path = "A:";
    path.append(reinterpret_cast<const char *>(data), size < 100 ? size : 100);
    path = path.c_str(); // up to the first NUL, as DOS would read it

    FindRecord record;
    int found = dos_find_first(path.c_str(), attr_hidden | attr_system | attr_directory, &record);
    int entries = 0;
    while (found == 0) {
        require(++entries <= 64);
        const std::size_t length = std::strlen(record.name);
        require(length >= 1 && length <= 12);
        require(!is_canary(record.name));
        if (std::strcmp(record.name, ".") != 0 && std::strcmp(record.name, "..") != 0) {
            require(name_valid_8_3(record.name));
        }
        found = dos_find_next(&record);
    }

    // The canary is never reached through a link: CANARY.ZZZ exists only as the link's
    // own name, which is an alias, never as itself.
    const std::size_t last = path.find_last_of("\\/");
    const std::string leaf = path.substr(last == std::string::npos ? 2 : last + 1);
    if (dos_entry_exists(path.c_str()) == 1) {
        require(leaf != "CANARY.ZZZ" && leaf != "CANDIR");
    }
    return 0;
}

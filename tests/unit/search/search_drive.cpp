#include "search_drive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/dos_delete.h"
#include "run/run_state.h"

namespace {

std::string root;
// True only in the process that made the directory, so one that inherited it does not remove it
// while its parent still needs it.
bool root_owned = false;

// A test run again in a fresh process (the platform keeps the current directory it first
// reads) finds the root of the process that started it in the environment.
class DriveEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        if (const char *inherited = std::getenv("KV_UNIT_SEARCH_ROOT")) {
            root = inherited;
        } else {
            char pattern[] = "/tmp/kv_unit_search_XXXXXX";
            const char *made = mkdtemp(pattern);
            ASSERT_NE(made, nullptr);
            root = made;
            root_owned = true;
            setenv("KV_UNIT_SEARCH_ROOT", made, 1);
        }
        setenv("DOSDRIVES", ("A=" + root).c_str(), 1);
        // Started only in record-only mode, so never run; it must merely be set.
        setenv("COMSPEC", "/bin/false", 1);
    }
    void TearDown() override {
        if (root_owned) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
};

// Initialised before main, so the environment is registered before the tests start; GoogleTest
// owns and deletes the object.
testing::Environment *const drive_environment =
    testing::AddGlobalTestEnvironment(new DriveEnvironment);

// A directory name of eight characters that depends on the test's name alone, so that a
// test run again in another process finds the directory it made.
std::string test_dir_name() {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string full = std::string(test->test_suite_name()) + "." + test->name();
    // FNV-1a in 32 bits, written out so that the name comes out the same in every process.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : full) {
        hash = (hash ^ c) * 16777619u;
    }
    char name[9];
    // The mask keeps 28 bits, at most seven hexadecimal digits: 0x9ABCDEF1 gives TABCDEF1, which
    // with its terminator fills the nine bytes.
    std::snprintf(name, sizeof name, "T%07X", static_cast<unsigned>(hash & 0xFFFFFFF));
    return name;
}

void change_directory_to(const std::string &path) {
    ASSERT_EQ(chdir(path.c_str()), 0) << path;
}

} // namespace

const std::string &drive_a_root() {
    return root;
}

std::string path_of_command(const std::string &command_line) {
    // Takes all that follows the first blank, so blanks inside a quoted path stay.
    std::string path = command_line.substr(command_line.find(' ') + 1);
    if (!path.empty() && path.front() == '"') {
        path = path.substr(1, path.size() - 2);
    }
    return path;
}

std::string host_path_of(const std::string &dos_path) {
    // Drops the drive without looking at it; a path shorter than two characters would throw.
    // A:\T\X becomes T/X under the root, while A:X is taken from the current directory.
    std::string rest = dos_path.substr(2);
    std::string host;
    if (!rest.empty() && rest.front() == '\\') {
        host = root;
    } else {
        host = std::filesystem::current_path().string() + "/";
    }
    for (char c : rest) {
        host += c == '\\' ? '/' : c;
    }
    return host;
}

void make_host_dir(const std::string &host_path) {
    std::filesystem::create_directories(host_path);
}

void make_host_file(const std::string &host_path) {
    make_host_dir(std::filesystem::path(host_path).parent_path().string());
    std::ofstream(host_path) << "x";
}

bool host_exists(const std::string &host_path) {
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still counts as present.
    return lstat(host_path.c_str(), &info) == 0;
}

void interpreter_deletes(const char *command_line) {
    std::remove(host_path_of(path_of_command(command_line)).c_str());
}

void interpreter_deletes_as_del(const char *command_line) {
    dos_delete_file(path_of_command(command_line).c_str());
}

void interpreter_refuses(const char *) {}

void interpreter_moves_the_directory(const char *command_line) {
    const std::string file = host_path_of(path_of_command(command_line));
    const std::string dir = file.substr(0, file.rfind('/'));
    std::error_code ignored;
    // A directory left from an earlier run would make the rename fail if it held files.
    std::filesystem::remove_all(dir + ".OLD", ignored);
    ASSERT_EQ(std::rename(dir.c_str(), (dir + ".OLD").c_str()), 0) << dir;
    test_platform_forget_names();
}

void SearchTest::SetUp() {
    test_platform_reset();
    test_platform_set_child_mode(child_record_only);
    test_platform_on_child(interpreter_deletes);
    run_totals = {0, 0, 0};
    run_options = {false, false, false, false, false};
    const std::string name = test_dir_name();
    dos_dir = "A:\\" + name + "\\";
    host_dir = root + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(host_dir, ignored);
    make_host_dir(host_dir);
    change_directory_to(root);
}

void SearchTest::TearDown() {
    test_platform_reset();
    // Steps out of the drive's root, so the process is not standing in it when the environment
    // removes it.
    change_directory_to("/");
}

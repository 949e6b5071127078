// The move into the Trash ended at each of its steps, as a crash would end it: the file is
// never lost (it stands where it was, or in files/ with its record), the lock goes with the
// process, and the next DEL moves it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_delete.h"
#include "platform/dos_sentry.h"
#include "platform/drive_fixture.h"
#include "platform/sentry/sentry_step.h"
#include "test_platform.h"

namespace {

std::string read_all(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The name files/ holds for a file kept beside another of its name ("NAME_suffix").
std::string kept_beside(const std::string &trash, const std::string &name) {
    DIR *files = opendir((trash + "/files").c_str());
    std::string found = name;
    for (const dirent *entry = files == nullptr ? nullptr : readdir(files); entry != nullptr;
         entry = readdir(files)) {
        if (std::string(entry->d_name).rfind(name + "_", 0) == 0) {
            found = entry->d_name;
        }
    }
    if (files != nullptr) {
        closedir(files);
    }
    return found;
}

// DEL in a child of its own, with the sentry on, ended at the step: the child's status.
int delete_in_child(const char *dos_path, int kill_step) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("DOSSENTRY", "A", 1);
        setenv("XDG_DATA_HOME", "/nonexistent-home", 1); // so the drive's own .Trash-UID
        test_platform_kill_at_sentry_step(kill_step);
        _exit(dos_start_sentry(sentry_setting_only, "TEST") == 0 && dos_delete_file(dos_path) == 0
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(SentryMove, EndedAtAnyStepLosesNothing) {
    const std::string root = test_drives().a_root;
    const std::string trash = root + "/.Trash-" + std::to_string(geteuid());
    make_dir(root + "/kill");
    const SentryStep steps[] = {sentry_step_locked, sentry_step_record_made, sentry_step_moved};
    for (const SentryStep step : steps) {
        const std::string name = "f" + std::to_string(step) + ".txt";
        const std::string content = "content of " + name;
        make_file(root + "/kill/" + name, content);
        const std::string dos_path = "A:\\KILL\\F" + std::to_string(step) + ".TXT";
        const int status = delete_in_child(dos_path.c_str(), step);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << step;
        const bool in_place = host_exists(root + "/kill/" + name);
        const bool in_trash = host_exists(trash + "/files/" + name);
        EXPECT_NE(in_place, in_trash) << step;
        EXPECT_EQ(read_all(in_place ? root + "/kill/" + name : trash + "/files/" + name), content);
        EXPECT_EQ(in_trash, step == sentry_step_moved) << step;
        if (in_trash) {
            EXPECT_TRUE(host_exists(trash + "/info/" + name + ".trashinfo")) << step;
            continue;
        }
        // The lock went with the process: the next DEL takes the file, under a name of its
        // own where a record of nothing was left behind.
        ASSERT_EQ(delete_in_child(dos_path.c_str(), 0), 0) << step;
        EXPECT_FALSE(host_exists(root + "/kill/" + name)) << step;
        const std::string kept = step == sentry_step_record_made ? kept_beside(trash, name) : name;
        EXPECT_EQ(kept == name, step != sentry_step_record_made) << step;
        EXPECT_EQ(read_all(trash + "/files/" + kept), content) << step;
        EXPECT_TRUE(host_exists(trash + "/info/" + kept + ".trashinfo")) << step;
    }
}

} // namespace

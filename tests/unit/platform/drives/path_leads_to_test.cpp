// A host path below a root leads to a directory only by real directories: a link on the
// way, a file, or a name gone leads nowhere, and a directory made under a moved one's name
// is not it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drive_fixture.h"
#include "platform/drives/path_leads_to.h"

namespace {

struct Opened {
    int root;
    struct stat target;
};

Opened open_tree(const std::string &root) {
    make_dir(root + "/w");
    make_dir(root + "/w/sub");
    make_file(root + "/f");
    Opened opened{open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), {}};
    EXPECT_GE(opened.root, 0);
    EXPECT_EQ(stat((root + "/w/sub").c_str(), &opened.target), 0);
    return opened;
}

bool leads(const Opened &opened, const char *below) {
    return host_path_leads_to(opened.root, below, opened.target.st_dev, opened.target.st_ino);
}

TEST(PathLeadsTo, OnlyByRealDirectoriesToTheSameOne) {
    const std::string root = test_drives().base + "/leads";
    make_dir(root);
    const Opened opened = open_tree(root);
    EXPECT_TRUE(leads(opened, "w/sub"));
    EXPECT_FALSE(leads(opened, "w"));
    EXPECT_FALSE(leads(opened, ""));
    EXPECT_FALSE(leads(opened, "f/sub"));
    EXPECT_FALSE(leads(opened, "w/none"));
    EXPECT_FALSE(leads(opened, std::string(300, 'x').c_str()));

    // A link to the very directory leads nowhere: the path names the link.
    ASSERT_EQ(symlink("w", (root + "/l").c_str()), 0);
    EXPECT_FALSE(leads(opened, "l/sub"));

    // Moved away, with another made under its old name.
    ASSERT_EQ(std::rename((root + "/w").c_str(), (root + "/v").c_str()), 0);
    make_dir(root + "/w");
    make_dir(root + "/w/sub");
    EXPECT_FALSE(leads(opened, "w/sub"));
    EXPECT_TRUE(leads(opened, "v/sub"));
    close(opened.root);
}

} // namespace

// The walk under -L (list only), -V (name each file deleted) and -H (pass over
// subdirectories whose host name begins with a dot), and the host path shown beside a DOS
// path that does not say which file it is.
#include "search/walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_state.h"
#include "search_drive.h"
#include "stdout_capture.h"

namespace {

using Commands = std::vector<std::string>;

// Host names whose DOS names are aliases: "My Report.bak" is MYR~YR5B.BAK, ".git" GIT~Q96N.
class WalkerOptions : public SearchTest {
  protected:
    void SetUp() override {
        SearchTest::SetUp();
        test_platform_on_child(interpreter_deletes_as_del);
        name = dos_dir.substr(3, dos_dir.size() - 4);
        for (const char *file : {"My Report.bak", "PLAIN.BAK", ".git/config.bak", "sub/X.BAK",
                                 "KEEP.TXT"}) {
            make_host_file(host_dir + "/" + file);
        }
    }
    std::string walk(const std::string &mask) {
        return capture_stdout([&] { search_and_delete(mask.c_str()); });
    }
    // Each file of the tree the mask *.BAK offers, in the walk's order, as it is named.
    std::string every_offer() const {
        return "\n" + dos_dir + "MYR~YR5B.BAK (" + name + "/My Report.bak)" + "\n" + dos_dir +
               "PLAIN.BAK" + "\n" + dos_dir + "GIT~Q96N\\CONFIG.BAK (" + name +
               "/.git/config.bak)" + "\n" + dos_dir + "SUB\\X.BAK";
    }
    std::string name; // the test directory's host name, the first below the drive's root
};

TEST_F(WalkerOptions, ListOnlyNamesEachOfferDeletesNothingAndCountsThemPassed) {
    run_options.list_only = true;
    for (bool prompting : {true, false}) {
        run_options.prompt_each_file = prompting; // -L wins over prompting and over -P
        run_totals = {0, 0, 0};
        EXPECT_EQ(walk(dos_dir + "*.BAK"), every_offer());
        EXPECT_TRUE(test_platform_commands().empty());
        EXPECT_EQ(run_totals.files_deleted, 0u);
        EXPECT_EQ(run_totals.files_bypassed, 5u);
        EXPECT_EQ(run_totals.subdirs_searched, 2u);
        EXPECT_TRUE(host_exists(host_dir + "/My Report.bak"));
        EXPECT_TRUE(host_exists(host_dir + "/.git/config.bak"));
    }
}

TEST_F(WalkerOptions, VerboseNamesEachFileOnceItIsDeleted) {
    run_options.name_deleted = true;
    EXPECT_EQ(walk(dos_dir + "*.BAK"), every_offer());
    EXPECT_EQ(run_totals.files_deleted, 4u);
    EXPECT_FALSE(host_exists(host_dir + "/My Report.bak"));
}

TEST_F(WalkerOptions, VerboseNamesNoFileTheInterpreterLeft) {
    run_options.name_deleted = true;
    test_platform_on_child(interpreter_refuses);
    const std::string out = walk(dos_dir + "PLAIN.BAK");
    EXPECT_EQ(out, "\nUnable to delete " + dos_dir + "PLAIN.BAK");
}

TEST_F(WalkerOptions, WithoutVerboseADeletionSaysNothing) {
    EXPECT_EQ(walk(dos_dir + "*.BAK"), "");
    EXPECT_EQ(run_totals.files_deleted, 4u);
}

TEST_F(WalkerOptions, DotDirectoriesPassedOverUnlessTheMaskNamesOne) {
    run_options.pass_dot_dirs = true;
    run_options.list_only = true;
    EXPECT_EQ(walk(dos_dir + "*.BAK"), "\n" + dos_dir + "MYR~YR5B.BAK (" + name +
                                           "/My Report.bak)" + "\n" + dos_dir + "PLAIN.BAK" +
                                           "\n" + dos_dir + "SUB\\X.BAK");
    EXPECT_EQ(run_totals.subdirs_searched, 1u);
    run_totals = {0, 0, 0};
    EXPECT_EQ(walk(dos_dir + "GIT~Q96N\\*.BAK"),
              "\n" + dos_dir + "GIT~Q96N\\CONFIG.BAK (" + name + "/.git/config.bak)");
}

TEST_F(WalkerOptions, DotDirectoriesAreWalkedWithoutTheOption) {
    run_options.list_only = true;
    EXPECT_EQ(walk(dos_dir + "GIT~Q96N\\*.*"),
              "\n" + dos_dir + "GIT~Q96N\\CONFIG.BAK (" + name + "/.git/config.bak)");
    run_totals = {0, 0, 0};
    walk(dos_dir + "*.*");
    EXPECT_EQ(run_totals.subdirs_searched, 2u);
}

} // namespace

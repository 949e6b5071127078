// Which line tells a directory the walk could not list: the reason decides it, and only a
// listing that found an empty directory tells nothing.
#include "search/not_searched.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"

namespace {

struct Row {
    int error;
    WalkedDir dir;
    const char *line; // null: nothing told
};

const Row rows[] = {
    {dos_ok, walked_mask_dir, nullptr},
    {dos_no_more_files, walked_mask_dir, nullptr},
    {dos_no_more_files, walked_queued_dir, nullptr},
    {dos_file_not_found, walked_mask_dir, nullptr},
    {dos_path_not_found, walked_mask_dir, "\nPath not found, not searched: %s"},
    {dos_path_not_found, walked_queued_dir, "\nDirectory changed, not searched: %s"},
    {dos_ambiguous_name, walked_mask_dir, "\nDirectory name shared, not searched: %s"},
    {dos_ambiguous_name, walked_queued_dir, "\nDirectory name shared, not searched: %s"},
    {dos_access_denied, walked_mask_dir, "\nAccess denied, not searched: %s"},
    {dos_access_denied, walked_queued_dir, "\nAccess denied, not searched: %s"},
    {dos_too_many_open, walked_mask_dir, "\nToo many open files, not searched: %s"},
    {dos_too_many_open, walked_queued_dir, "\nToo many open files, not searched: %s"},
    {dos_read_fault, walked_queued_dir, "\nRead fault, not searched: %s"},
    {dos_invalid_handle, walked_mask_dir, "\nRead fault, not searched: %s"},
    {dos_directory_changed, walked_queued_dir, "\nDirectory changed, not searched: %s"},
    {dos_no_memory, walked_queued_dir, "\nNot enough memory, not searched: %s"},
    {dos_path_too_long, walked_mask_dir, "\nPath too long, not searched: %s"},
};

TEST(NotSearched, EachReasonHasItsLine) {
    for (const Row &row : rows) {
        const char *line = not_listed_line(row.error, row.dir);
        SCOPED_TRACE(testing::Message() << "error " << row.error << " dir " << row.dir);
        if (row.line == nullptr) {
            EXPECT_EQ(line, nullptr);
        } else {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(std::string(line), row.line);
        }
    }
}

TEST(NotSearched, ALevelThatNamesNoDirectoryIsToldByTheDriver) {
    EXPECT_EQ(not_prepared_line(level_not_found), nullptr);
    EXPECT_EQ(not_prepared_line(level_ready), nullptr);
    EXPECT_EQ(std::string(not_prepared_line(level_host_root)),
              "\nRoot of the host not searched without prompts: %s");
}

} // namespace

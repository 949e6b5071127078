// Short names where the file system keeps none: the test trees' file systems are not probed
// as ntfs-3g, so every entry keeps its host name's DOS name (an NTFS volume itself is
// mounted by the end-to-end tests).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drive_fixture.h"
#include "platform/resolve/short_names.h"

namespace {

TEST(ShortNames, OtherFileSystemsKeepTheHostNamesDosNames) {
    const std::string d = test_drives().a_root + "/short";
    make_dir(d);
    make_file(d + "/Long File Name.txt");
    make_file(d + "/plain.txt");
    const int fd = open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat status;
    ASSERT_EQ(fstat(fd, &status), 0);
    EXPECT_EQ(short_names_of(fd, status.st_dev), short_names_none);
    EXPECT_EQ(short_names_of_fd(fd), short_names_none);
    char out[dos_name_room];
    EXPECT_FALSE(short_name_read(fd, "Long File Name.txt", out));
    EXPECT_EQ(entry_dos_name(fd, short_names_none, "Long File Name.txt", 18, out), name_alias);
    EXPECT_STREQ(out, "LON~U9CO.TXT");
    // Even where short names are said to be kept, an entry without one keeps its own.
    EXPECT_EQ(entry_dos_name(fd, short_names_kept, "plain.txt", 9, out), name_plain);
    EXPECT_STREQ(out, "PLAIN.TXT");
    EXPECT_EQ(entry_dos_name(fd, short_names_kept, "Long File Name.txt", 18, out), name_alias);
    close(fd);
}

} // namespace

// Reading a directory's entries: every name's length as the host gives it, whatever the
// reader's buffer held before (the kernel leaves the bytes after a name's NUL as they were).
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/drive_fixture.h"
#include "platform/resolve/dir_reader.h"

namespace {

// Names of every length a name may have, short and long, with a few high bytes among them.
std::set<std::string> make_names_dir(const std::string &dir) {
    make_dir(dir);
    std::set<std::string> names;
    for (std::size_t length = 1; length <= 255; ++length) {
        std::string name(length, static_cast<char>('a' + length % 26));
        if (length % 7 == 0) {
            name[length / 2] = '\xC3';
        }
        if (name == "." || name == "..") {
            continue;
        }
        make_file(dir + "/" + name);
        names.insert(name);
    }
    return names;
}

TEST(DirReader, EveryNameComesWithItsOwnLength) {
    const std::string dir = test_drives().a_root + "/lengths";
    const std::set<std::string> expected = make_names_dir(dir);
    for (const int fill : {0x00, 0xFF, 0x01}) {
        SCOPED_TRACE(fill);
        const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        DirReader *reader = dir_reader_shared();
        ASSERT_NE(reader, nullptr);
        std::memset(reader->buffer, fill, sizeof reader->buffer);
        ASSERT_EQ(dir_reader_start(reader, fd, dir_offset_at_start), 0);
        std::set<std::string> seen;
        DirEntry entry;
        int more;
        while ((more = dir_reader_next(reader, &entry)) == 1) {
            EXPECT_EQ(entry.length, std::strlen(entry.name)) << entry.name;
            if (!is_dot_entry(entry.name)) {
                seen.insert(std::string(entry.name, entry.length));
            }
        }
        EXPECT_EQ(more, 0);
        EXPECT_EQ(seen, expected);
        close(fd);
    }
}

} // namespace

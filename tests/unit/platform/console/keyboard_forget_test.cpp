// The keyboard keeps what it learned of standard input for the whole process: once the
// input is used up, no key is read from it again. The test build's forget starts it afresh.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "test_platform.h"

namespace {

// Puts a pipe holding text, then its end, on standard input.
void feed_standard_input(const std::string &text) {
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(write(keys[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(keys[1]);
    ASSERT_EQ(dup2(keys[0], 0), 0);
    close(keys[0]);
}

TEST(KeyboardForget, InputAfterTheEndIsReadOnlyOnceTheKeysAreForgotten) {
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    test_platform_forget_keys();
    feed_standard_input("a");
    EXPECT_EQ(con_read_key(), 'a');
    EXPECT_EQ(con_read_key(), con_end_of_input);
    feed_standard_input("b");
    EXPECT_EQ(con_read_key(), con_end_of_input);
    test_platform_forget_keys();
    EXPECT_EQ(con_read_key(), 'b');
    EXPECT_EQ(dup2(saved, 0), 0);
    close(saved);
    test_platform_forget_keys();
}

} // namespace

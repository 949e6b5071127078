// The reasons told after "Unable to delete", one per way a deletion fails.
#include "search/delete_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReasonCase {
    DeleteReason reason;
    DeleteFailure failure;
    int exit_code;
    const char *text;
};

const ReasonCase reason_cases[] = {
    {reason_changed, delete_ran, 0, "changed since it was offered"},
    {reason_of_delete, delete_path_refused, -1, "Path too long"},
    {reason_of_delete, delete_not_run, -1, "the command interpreter could not start"},
    {reason_of_delete, delete_unseen, 0, "its directory could not be read after DEL"},
    {reason_of_delete, delete_ran, 0, "still there after DEL"},
    {reason_of_delete, delete_ran, -1, "the command interpreter ended abnormally"},
    {reason_of_delete, delete_ran, 1, "the command interpreter refused the command"},
    {reason_of_delete, delete_ran, 2, "File not found"},
    {reason_of_delete, delete_ran, 3, "Path not found"},
    {reason_of_delete, delete_ran, 5, "Access denied"},
    {reason_of_delete, delete_ran, 15, "Invalid drive specification"},
    {reason_of_delete, delete_ran, 255, "the command interpreter ended with status 255"},
};

TEST(DeleteReason, OneTextPerWayADeletionFails) {
    for (const ReasonCase &c : reason_cases) {
        char text[delete_reason_room];
        describe_delete_failure(c.reason, c.failure, c.exit_code, text);
        EXPECT_STREQ(text, c.text) << c.exit_code;
    }
}

} // namespace

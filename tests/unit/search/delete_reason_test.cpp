// The reasons told after "Unable to delete", one per way a deletion fails.
#include "search/delete_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReasonCase {
    DeleteFailure failure;
    int exit_code;
    const char *text;
};

const ReasonCase reason_cases[] = {
    {delete_changed, 0, "changed since it was offered"},
    {delete_unsettled, -1, "changed too lately to be told from a new file"},
    {delete_path_refused, -1, "Path too long"},
    {delete_not_run, -1, "the command interpreter could not start"},
    {delete_unseen, 0, "its directory could not be read after DEL"},
    {delete_denied, 0, "Access denied"},
    {delete_ran, 0, "still there after DEL"},
    {delete_ran, -1, "the command interpreter ended abnormally"},
    {delete_ran, 1, "the command interpreter refused the command"},
    {delete_ran, 2, "File not found"},
    {delete_ran, 3, "Path not found"},
    {delete_ran, 5, "Access denied"},
    {delete_ran, 15, "Invalid drive specification"},
    {delete_ran, 255, "the command interpreter ended with status 255"},
};

TEST(DeleteReason, OneTextPerWayADeletionFails) {
    for (const ReasonCase &c : reason_cases) {
        char text[delete_reason_room];
        describe_delete_failure(c.failure, c.exit_code, text);
        EXPECT_STREQ(text, c.text) << c.exit_code;
    }
}

} // namespace

// Why a file was not deleted, in words: what the user is told on standard error after
// "Unable to delete".
#pragma once

#include <cstddef>

#include "search/delete_file.h"

enum DeleteReason {
    reason_changed, // the file was no longer the one offered, and DEL was not run
    reason_of_delete, // from last_delete_failure and the interpreter's exit code
};

// Room for the longest reason with its terminator.
constexpr std::size_t delete_reason_room = 64;

// The interpreter's exit code is kv-command's DOS error number; other interpreters' codes
// are told as numbers.
void describe_delete_failure(DeleteReason reason, DeleteFailure failure, int exit_code,
                             char out[delete_reason_room]);

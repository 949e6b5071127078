// Why a file was not deleted, in words: what the user is told on standard error after
// "Unable to delete".
#pragma once

#include <cstddef>

#include "search/delete_file.h"

// Room for the longest reason with its terminator.
constexpr std::size_t delete_reason_room = 64;

// The interpreter's exit code is kv-command's DOS error number; other interpreters' codes
// are told as numbers.
void describe_delete_failure(DeleteFailure failure, int exit_code, char out[delete_reason_room]);

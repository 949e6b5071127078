// The one drive every search test walks: A: mapped onto a temporary host tree made once
// per test executable (the platform reads its drive table once per process), with a fresh
// directory of its own for each test, and a stand-in interpreter that the tests drive.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "test_platform.h"

// The host directory that is the root of drive A.
const std::string &drive_a_root();

// The host path of a DOS path on drive A ("A:\T001\X.TXT", "A:SUB\X", or quoted).
std::string host_path_of(const std::string &dos_path);

// The DOS path that a recorded command line ("DEL path") names, without quotes.
std::string path_of_command(const std::string &command_line);

// Creates a host file (directories made as needed) and tells whether one exists.
void make_host_file(const std::string &host_path);
void make_host_dir(const std::string &host_path);
bool host_exists(const std::string &host_path);

// Stand-in interpreters for the record-only child start.
void interpreter_deletes(const char *command_line);
void interpreter_refuses(const char *command_line);
// Deletes as the interpreter's DEL does, through the DOS names, aliases included.
void interpreter_deletes_as_del(const char *command_line);
// Renames the file's directory to its name plus ".OLD" and lets go of what the platform
// remembered of names (the walk keeps the directory it listed open, so a rename alone would
// not hide the file from it): the file can no longer be looked for, and what cannot be seen
// gone must not be taken as deleted.
void interpreter_moves_the_directory(const char *command_line);

// A fresh directory T<7 hex digits> at the root of drive A, the test platform reset, the totals
// zeroed, no prompting, and each child recorded and acted out by interpreter_deletes.
class SearchTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // "A:\T1A2B3C4\" and its host directory.
    std::string dos_dir;
    std::string host_dir;
};

/*
 * Holds the title texts; the title carries its own newline, so a date printed after it starts a
 * new line.
 */
#include "app/program_title.h"

const char program_title_line[] = "KV-ZAPR(Purgomat) 5.0 - Finds files by mask and deletes them \n";
const char program_revision_date[] = "Mar 22 1994";

// The texts that head both the banner and the first usage page.
#pragma once

extern const char program_title_line[];
extern const char program_revision_date[];

// Preparing one level of the walk: the mask split into its pieces, with the drive's
// defaults applied, and the find pattern that lists the level's directory.
#pragma once

// The pieces of the mask being prepared or listed. One level uses them only until its
// listing ends, and the masks it queues are complete texts, so one set serves the whole
// program and each level overwrites it.
struct MaskPieces {
    char drive[4]; // "C:", or "C:\" when supplied by default
    char dir[66];  // ends in '\' (or '/', as typed); empty for none
    char name[9];
    char ext[5]; // with its dot
    char file_pattern[13];
    char dir_prefix[68]; // ends in '\' or is a bare drive
    // The directory as a full path, drive and '\' from the root to the closing '\': what is
    // listed and what DEL gets, so that no change of a current directory moves either.
    char full_dir[68];
};
extern MaskPieces mask_pieces;

enum LevelOutcome {
    level_ready,
    level_path_too_long,  // the mask does not fit DOS's limits and would be cut
    level_name_too_long,  // its name or extension would be cut into another file's name
    level_no_current_dir, // the drive's current directory cannot be reported
    level_no_memory,      // no heap memory for the find pattern
    level_not_found,      // an invalid drive, or ".." above the root: nothing to list
    level_host_root,      // the host's root, by default C:, without prompts
};

// Fills mask_pieces from mask and, when ready, *find_pattern with full_dir + "*.*" in
// heap memory that the caller releases with dos_free.
LevelOutcome prepare_level(const char *mask, char **find_pattern);

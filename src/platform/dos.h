// The DOS services that the rest of the program calls on. Everything here speaks DOS:
// drive letters, '\' separators, 8.3 upper-case names and 80-byte paths. Only the files
// of src/platform know that the host underneath is POSIX.
#pragma once

#include <cstddef>
#include <cstdint>

// Error numbers, as DOS reports them; dos_errno holds the last one set.
enum DosError : int {
    dos_ok = 0,
    dos_file_not_found = 2,
    dos_path_not_found = 3,
    dos_too_many_open = 4,
    dos_access_denied = 5,
    dos_invalid_handle = 6,
    dos_no_memory = 8,
    dos_bad_environment = 10, // the environment is too large to start a program with
    dos_bad_format = 11,      // the file is no program the host can start
    dos_invalid_drive = 15,
    dos_no_more_files = 18,
    dos_invalid_argument = 19,  // the C library's EINVAL: "Invalid argument"
    dos_path_too_long = 20,     // a path over DOS's limits: never cut into another path
    dos_ambiguous_name = 21,    // two host entries bear the same DOS name
    dos_directory_changed = 22, // another directory stands where the one listed stood
    dos_read_fault = 30,        // the host could not read it (EIO and every other error)
    dos_file_exists = 80,       // the name is taken
};
extern int dos_errno;

// Limits of DOS paths.
constexpr std::size_t dos_max_path = 80;   // a full path with its terminator
constexpr std::size_t dos_max_dir = 66;    // a directory part with its terminator
constexpr std::size_t dos_max_name = 9;    // a name part with its terminator
constexpr std::size_t dos_max_ext = 5;     // an extension part with its dot and terminator
constexpr std::size_t dos_max_drive = 3;   // a drive part ("C:") with its terminator
constexpr std::size_t dos_max_curdir = 64; // a current directory report with its terminator

// Attribute bits of a directory entry.
enum DosAttribute : unsigned char {
    attr_read_only = 0x01,
    attr_hidden = 0x02,
    attr_system = 0x04,
    attr_directory = 0x10,
    attr_archive = 0x20,
};

// The record that find first fills and find next continues from. The reserved bytes are
// the platform's own; callers read only the fields after them.
struct FindRecord {
    unsigned char reserved[21];
    unsigned char attribute;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
    char name[13];
};

// An option of find first, outside DOS's attribute byte. With it each entry's type comes
// from the directory itself (d_type), so time, date, size and the read-only bit are not
// read (left 0); the hidden, system, directory and archive bits are set as ever, and mount
// points among the directories are still left out. Only directories (and entries whose
// type the file system does not give) cost a statx of their own.
enum FindOption : int {
    find_names_only = 0x100,
};

// Find first: 0 when an entry was found, -1 when none (dos_errno says why). The directory
// is read once, whole; entries come sorted by DOS name. Find next: 0 or -1 likewise; the
// listing is released when find next reports the end. attribute_mask may carry FindOption
// bits besides the attribute bits.
int dos_find_first(const char *path, int attribute_mask, FindRecord *record);
int dos_find_next(FindRecord *record);

// Find next for a caller that passes over most files unseen: the files (entries without the
// directory bit) whose DOS name `take` refuses are not reported but counted, one by one, in
// *passed; directories are reported as ever. Interrupts are delivered before each entry as
// by find next, so the count stands as it would have at each delivery. take gets the name
// NUL-terminated, with its length.
using FindFileFilter = bool (*)(const char *name, std::size_t length, const void *context);
int dos_find_next_taking(FindRecord *record, FindFileFilter take, const void *context,
                         std::uint32_t *passed);

// Which host entry a name stood for when it was listed: its device and inode.
struct DosIdentity {
    std::uint64_t device;
    std::uint64_t inode;
};

// While a find's listing is open (from find first until find next reports the end): the
// identity of the entry the record reports: 0, or -1 when the record's listing is not open.
// And whether the path of the directory being listed still leads to that directory, as it
// did at find first (false too when the listing is not open). The file a record reports is
// offered for deletion through dos_offer.h.
int dos_find_identity(const FindRecord *record, DosIdentity *entry);
bool dos_find_dir_unchanged(const FindRecord *record);

// Find first on a directory only while it is the one identified: the identity is checked on
// the very descriptor then listed, never on a name looked up again. -1 with dos_errno
// dos_directory_changed when another directory, or a mount, stands in its place.
int dos_find_first_of(const char *path, int attribute_mask, const DosIdentity *dir,
                      FindRecord *record);

// Split a path into drive ("C:"), directory (with its trailing separator), name and
// extension (with its dot); absent parts are empty, leading blanks are skipped and at most
// 80 characters are read. A name over 8 or an extension over 4 is cut, as DOS does. The
// result says which parts were present, split_path_cut when the text was over 80
// characters or the directory over 65, and split_name_cut when the name or the extension
// was cut: in both cases the parts would name another path.
enum SplitFlags : int {
    split_extension = 1,
    split_filename = 2,
    split_directory = 4,
    split_drive = 8,
    split_wildcards = 16,
    split_path_cut = 32,
    split_name_cut = 64,
};
int dos_split_path(const char *path, char *drive, char *dir, char *name, char *ext);

// The drives of the DOSDRIVES setting, read and checked once at the start, before any
// other service: 0, or -1 after one line on standard error, "PREFIX: DOSDRIVES: " and what
// is wrong, when the setting breaks a rule or names a root that is not an existing
// directory; every drive is then invalid. The program fixes the roots' identities and
// hands them to the interpreters it starts; an interpreter started so takes a root only
// while it is that directory, and a drive invalid for the program is invalid for it.
enum DriveStart : int {
    drives_fixed_here = 0,   // the program
    drives_from_starter = 1, // an interpreter: the identities handed on, where there are any
};
int dos_start_drives(DriveStart start, const char *prefix);

// Current drive, 0 for A. Current directory of a drive (1 for A, 0 for the current one)
// without drive and leading '\', empty at the root: 0 on success; -1 with dos_errno
// dos_invalid_drive, dos_path_too_long, or dos_path_not_found when the host current
// directory is unknown or lies in no drive and the drive is the current one (C:), whose
// current directory then cannot be reported; the buffer is left untouched.
int dos_current_drive();
int dos_current_directory(int drive, char *buffer);

// Whether the drive (0 for A) is C: on the host's root only because DOSDRIVES does not map
// C: itself (unset, or naming other letters only).
bool dos_drive_is_default_host_root(int drive);

// Full path of a DOS path: drive, '\' from the root, "." and ".." resolved, upper-cased.
// Null when the drive is invalid, the path needs a current directory that cannot be
// reported, ".." passes the root, or the result with its terminator exceeds size bytes.
char *dos_full_path(char *buffer, const char *path, std::size_t size);
// The full path of a DOS path ("X:\A\B", upper-cased) into out of size bytes, with '.'
// and '..' resolved textually; a trailing separator is kept. 0, or -1 with dos_errno set.
int dos_full_path_text(const char *path, char *out, std::size_t size);

// 1 when the DOS path names one real directory (a mount point named by its path counts, a
// link to a directory does not), 0 when it names a file, a device, nothing, or an entry
// whose DOS name is shared; -1 with dos_errno set when the path or its directory cannot
// be reached (dos_invalid_drive, dos_path_not_found, dos_path_too_long).
int dos_path_is_directory(const char *path);

// The volume serial number of a drive (0 for A): the device of the drive's root, its major
// number in the high 16 bits and its minor number in the low 16 bits, so every drive on
// one file system shows the same number. 0, or -1 with dos_errno dos_invalid_drive.
int dos_volume_serial(int drive, std::uint32_t *serial);

// The bytes free for the user on the file system of the drive's root (statvfs's blocks
// available to an unprivileged user). 0, or -1 with dos_errno dos_invalid_drive.
int dos_disk_free(int drive, std::uint64_t *bytes);

// Whether a DOS path names an entry now: 1 when one or more entries bear its name (an
// ambiguous name counts, since none of them is gone), 0 when none does, -1 when its
// directory cannot be reached.
int dos_entry_exists(const char *path);

// Handles: duplicate (a new handle or -1), force one onto another (0 or -1), close (0 or
// -1). Every handle the platform makes is close-on-exec.
int dos_dup(int handle);
int dos_force_dup(int source, int target);
int dos_close(int handle);

// Streams opened by DOS name; "NUL" in any directory is the null device.
struct DosStream;
DosStream *dos_open_stream(const char *path, const char *mode);
int dos_stream_handle(DosStream *stream);
int dos_close_stream(DosStream *stream);

// Run a command through the interpreter that COMSPEC names: 0 once it ran (its exit code
// kept for dos_last_command_exit), -1 when COMSPEC is unset, the command is over 123 characters or the start
// failed; the first start that fails in a run is told on standard error with its reason,
// since no deletion of that run can happen. Standard streams are written out first. A Ctrl-Break
// during the command is handed on at the caller's next service call, not here.
int dos_run_command(const char *command);
// The same with the command's standard output on the null device. Only the child's
// standard output is changed, never the program's own.
int dos_run_command_quietly(const char *command);
// A DEL of a file offered for deletion: dos_delete_offered (dos_offer.h).
// The exit code of the command the last of these ran: 0 to 255; -1 when it was not started,
// could not be awaited or was ended by a signal.
int dos_last_command_exit();

// Milliseconds since the program started, or -1 when the host clock cannot be read.
std::int32_t dos_clock_ms();

// The interrupt signal (Ctrl-C, Ctrl-Break). The handler runs at the platform's next
// service call after the press, with the disposition reverted to the default first.
using DosSignalHandler = void (*)(int);
constexpr int dos_sigint = 2;
void dos_set_interrupt_handler(DosSignalHandler handler);
void dos_ignore_interrupt();
// Hands a recorded press to the program's handler; every service call does this itself.
void dos_deliver_interrupt();

// At-exit handlers (up to 32, run latest first): 0 when registered, -1 when full.
int dos_atexit(void (*handler)());
// Exit: at-exit handlers, streams written out, terminal restored, then the status.
[[noreturn]] void dos_exit(int status);
// Abnormal end: standard output written out, "Abnormal program termination" CR LF on
// standard error, status 3, no at-exit handlers.
[[noreturn]] void dos_abort();

// Heap memory: null when exhausted.
void *dos_malloc(std::size_t size);
void dos_free(void *block);

// Error report: prefix, ": ", the text of dos_errno, newline, on standard error.
void dos_report_error(const char *prefix);
const char *dos_error_text(int error);

// Upper-cases a to z in place; nothing else changes.
char *dos_upcase(char *text);
constexpr char dos_upcase_char(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Turns every '/' into '\' in place, as DOS takes either for a separator.
char *dos_backslashes(char *text);

// The drives there can be: A to Z.
constexpr int dos_drive_count = 26;

// The drive a letter names, either case: 0 for A to 25 for Z, -1 for any other byte.
constexpr int dos_drive_of_letter(char letter) {
    return letter >= 'a' && letter <= 'z'   ? letter - 'a'
           : letter >= 'A' && letter <= 'Z' ? letter - 'A'
                                            : -1;
}

// How the command interpreter reads a command line: outside double quotes the separators
// end a parameter, and the joiners (redirections and pipes) it refuses.
constexpr char dos_command_separators[] = " \t,;=";
constexpr char dos_command_joiners[] = "<>|&";

// The self-integrity check of the program's own executable: 0 when its seal holds, -1
// when the file is altered, unsealed or unreadable.
int dos_check_program_seal();

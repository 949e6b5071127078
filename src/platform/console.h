// The PC console: standard output, keyboard, cursor, screen and speaker.
#pragma once

// The standard streams at the start, before anything else opens a file: each of
// descriptors 0 to 2 that is closed gets the null device (1 read-only, so that every write
// to a closed standard output fails and is told), so no file opened later takes its
// number. The program's name leads the line that tells a failed write, and a program that
// started its streams so ends with status 1 rather than 0 when any write failed, the
// last block's at the exit included (con_exit_status).
void con_start_streams(const char *program_name);
// The status an exit with `status` ends with, by the rule above.
int con_exit_status(int status);

// Standard output: written out at once when it is a character device, buffered in
// 512-byte blocks otherwise. con_printf answers the count written or -1; con_flush writes
// out the block held, 0 or -1.
//
// A write that fails is told once on standard error ("NAME: cannot write standard output:
// REASON"). A pipe whose reader has gone (EPIPE) ends the program at once with status 1;
// after any other failure the program goes on, and con_write_failures counts them, so a
// caller can tell whether the text it wrote was shown and a run can end failed.
int con_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int con_flush();
unsigned con_write_failures();

// Standard error, for the two texts the program writes there.
int con_eprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Keys as PC key codes, 0 to 255 (standard output written out before each read, so what
// asked for the key is shown first): a cursor or function key gives 0, then its scan code at
// the next read. con_end_of_input (-1) once standard input is closed or used up; a key read
// then never blocks again. Without echo, Ctrl-C is the key 3; with echo it is Ctrl-Break.
constexpr int con_end_of_input = -1;
// Whether the keyboard (standard input) is a terminal, where a person can answer.
bool con_keyboard_is_terminal();
int con_read_key();
int con_read_key_echo();
// Whether the 0 just read was a cursor or function key's, whose scan code the next read
// gives at once (a NUL byte typed or read from a file has none).
bool con_scan_code_follows();

// Cursor position, 1-based: 0 with column and row set, -1 when it is not known (no
// terminal, or none that answers). Setting does nothing when there is no terminal.
int con_get_cursor(int *column, int *row);
void con_set_cursor(int column, int row);

// Clear the screen and put the cursor at the top left; nothing without a terminal.
void con_clear_screen();

// The rows of the terminal, or 25 (the PC's screen) when there is none or it does not say.
int con_screen_rows();

// Speaker tone (18 Hz or less is ignored), speaker off, and a real delay.
void con_speaker_on(unsigned frequency_hz);
void con_speaker_off();
void con_delay(unsigned milliseconds);

// A line of progress for a long run, below the last text written: only while standard
// output is a terminal and TERM names one (set, not empty, not dumb). Each call shows the
// text in place of the last, cut to the screen's width; the line is taken down before
// anything else is written on standard output or standard error, and at every end, so the
// screen is as it would be without it.
bool con_progress_possible();
void con_show_progress(const char *text);
void con_take_down_progress();

// Puts the terminal back as the program found it; safe in a signal handler.
void con_restore_terminal();

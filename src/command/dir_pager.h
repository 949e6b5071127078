// DIR's output, one line at a time, with the pause of /P after each screenful.
#pragma once

enum PagerMode { pager_running, pager_pausing };

// Starts the output; with pager_pausing the page is the screen's height.
void pager_start(PagerMode mode);

// The directory that "(continuing ...)" names after a pause.
void pager_set_place(const char *dos_dir);

// Writes text and a line end, pausing first when the screen is full. false once the
// listing is stopped: nothing more is to be written.
bool pager_line(const char *text);

// Writes a line made of the parts, in order, as pager_line does.
bool pager_line3(const char *first, const char *second, const char *third);

// Whether the listing is stopped: the user broke off at a pause (Ctrl-C), or standard
// output took no more (a reader gone, a full disk), so nobody would read the rest.
bool pager_stopped();

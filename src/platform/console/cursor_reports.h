// The cursor reports still to come: requests the terminal did not answer in time. A report
// that comes late answers the oldest of them, never a request made since.
#pragma once

// A key read came upon a whole cursor report among the keys, and dropped it.
void cursor_report_came_late();

// Forgets the requests given up on (the test build's reset, with the keyboard's).
void cursor_reports_forget();

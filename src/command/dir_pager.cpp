// A screenful is the screen's height less the row the pause text takes. After the key,
// "(continuing A:\DIR)" opens the next page, as DOS does it. Keys come from the console;
// Ctrl-C there is the key 3 and ends the listing. Output that fails ends it too.
#include "command/dir_pager.h"

#include <cstring>

#include "platform/console.h"
#include "platform/dos.h"

namespace {

constexpr int ctrl_c = 3;

PagerMode pager_mode = pager_running;
int page_lines = 0;
int lines_on_page = 0;
bool stopped = false;
char place[dos_max_path] = "";

// Waits for a key; false for Ctrl-C. The end of input counts as a key, as nothing more
// can come.
bool pause_for_key() {
    con_printf("Press any key to continue . . .");
    con_flush();
    int key = con_read_key();
    if (key == 0 && con_scan_code_follows()) {
        key = con_read_key(); // an extended key's scan code is part of the same press
    }
    if (key == ctrl_c) {
        con_printf("^C\n");
        return false;
    }
    con_printf("\n(continuing %s)\n", place);
    lines_on_page = 1;
    return true;
}

} // namespace

void pager_start(PagerMode mode) {
    pager_mode = mode;
    page_lines = mode == pager_pausing ? con_screen_rows() - 1 : 0;
    lines_on_page = 0;
    stopped = false;
}

void pager_set_place(const char *dos_dir) {
    const std::size_t length = std::strlen(dos_dir);
    if (length < sizeof place) {
        std::memcpy(place, dos_dir, length + 1);
    }
}

bool pager_line3(const char *first, const char *second, const char *third) {
    if (stopped) {
        return false;
    }
    if (pager_mode == pager_pausing && lines_on_page >= page_lines && !pause_for_key()) {
        stopped = true;
        return false;
    }
    if (con_printf("%s%s%s\n", first, second, third) < 0) {
        stopped = true;
        return false;
    }
    ++lines_on_page;
    return true;
}

bool pager_line(const char *text) {
    return pager_line3(text, "", "");
}

bool pager_stopped() {
    return stopped;
}

// Where the shipped interpreter finds the watch the program hands it.
#include "platform/handover/handover.h"

int handed_watch_fd() {
    return handover_watch_fd;
}

/* A stand-in command interpreter for the safety tests. It records what it was started
 * with (its arguments, open descriptors, blocked and ignored signals) to the file that
 * KV_RECORD names, then hands the command to the interpreter KV_NEXT names, if any. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Fills out with the open descriptor numbers, a comma after each, as in "0,1,2,"; when /proc
   cannot be listed it holds "unreadable" instead. */
static void list_descriptors(char *out, size_t size) {
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) {
        snprintf(out, size, "unreadable");
        return;
    }
    int own = dirfd(dir);
    struct dirent *entry;
    size_t used = 0;
    out[0] = '\0';
    while ((entry = readdir(dir)) != NULL) {
        /* Reading the directory opens a descriptor of its own, which was not there at the start
           and is left out along with "." and "..". */
        if (entry->d_name[0] == '.' || atoi(entry->d_name) == own)
            continue;
        used += snprintf(out + used, used < size ? size - used : 0, "%s,", entry->d_name);
    }
    closedir(dir);
}

static void signal_masks(char *blocked, char *ignored, size_t size) {
    FILE *status = fopen("/proc/self/status", "re");
    char line[256];
    blocked[0] = ignored[0] = '\0';
    while (status && fgets(line, sizeof line, status)) {
        line[strcspn(line, "\n")] = '\0';
        /* Offset 8 steps over the seven-character label and the tab behind it, so the hexadecimal
           mask alone is kept. */
        if (strncmp(line, "SigBlk:", 7) == 0)
            snprintf(blocked, size, "%.40s", line + 8);
        if (strncmp(line, "SigIgn:", 7) == 0)
            snprintf(ignored, size, "%.40s", line + 8);
    }
    if (status)
        fclose(status);
}

int main(int argc, char **argv) {
    char fds[512], blocked[64], ignored[64], output[256];
    list_descriptors(fds, sizeof fds);
    ssize_t length = readlink("/proc/self/fd/1", output, sizeof output - 1);
    /* readlink writes no terminator and returns -1 on failure, which leaves an empty text here. */
    output[length > 0 ? length : 0] = '\0';
    signal_masks(blocked, ignored, sizeof blocked);
    const char *record = getenv("KV_RECORD");
    if (record) {
        /* Appending gives each start a line of its own, and "e" keeps the descriptor from the next
           interpreter. */
        FILE *out = fopen(record, "ae");
        if (out) {
            fprintf(out, "fds=%s\tout=%s\tblocked=%s\tignored=%s\targc=%d", fds, output, blocked,
                    ignored, argc);
            for (int i = 0; i < argc; ++i)
                fprintf(out, "\targ=%s", argv[i]);
            fputc('\n', out);
            fclose(out);
        }
    }
    fputs("INTERPRETER SAYS HELLO\n", stdout);
    /* execv discards whatever stdio still buffers, so the greeting must be written out first. */
    fflush(stdout);
    const char *next = getenv("KV_NEXT");
    if (next && *next) {
        /* Replaced only after the record is written, which therefore shows the name this process
           was started under. */
        argv[0] = (char *)next;
        execv(next, argv);
        return 127;
    }
    return 0;
}

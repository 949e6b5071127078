// Captures what the console writes on standard output while one call runs: the real
// descriptor 1 is pointed at a temporary file, so the platform's own buffering is kept.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/console.h"

// Points descriptor 1 at a fresh temporary file; returns the file's descriptor.
inline int redirect_stdout_to_temp(int *saved_stdout) {
    char path[] = "/tmp/kv_app_stdout_XXXXXX";
    const int file = mkstemp(path);
    unlink(path);
    *saved_stdout = dup(1);
    dup2(file, 1);
    return file;
}

inline std::string read_whole_file(int file) {
    std::string text;
    char block[4096];
    lseek(file, 0, SEEK_SET);
    ssize_t got;
    while ((got = read(file, block, sizeof block)) > 0) {
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
}

template <typename Call> std::string capture_stdout(Call call) {
    int saved_stdout;
    const int file = redirect_stdout_to_temp(&saved_stdout);
    call();
    con_flush();
    dup2(saved_stdout, 1);
    close(saved_stdout);
    std::string text = read_whole_file(file);
    close(file);
    return text;
}

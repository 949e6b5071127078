// Captures what the console writes on standard output while one call runs: the real
// descriptor 1 is pointed at a temporary file, so the platform's own buffering is kept.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>

// Points descriptor 1 (and with it the standard output handle) at a fresh temporary file,
// removed when closed; returns the file's descriptor.
inline int redirect_stdout_to_temp(int *saved_stdout) {
    char *path = _tempnam(nullptr, "kv_app_stdout_");
    const int file = _open(path, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_TEMPORARY,
                           _S_IREAD | _S_IWRITE);
    std::free(path);
    *saved_stdout = dup(1);
    dup2(file, 1);
    return file;
}
#else
// Points descriptor 1 at a fresh temporary file; returns the file's descriptor.
inline int redirect_stdout_to_temp(int *saved_stdout) {
    char path[] = "/tmp/kv_app_stdout_XXXXXX";
    const int file = mkstemp(path);
    unlink(path);
    *saved_stdout = dup(1);
    dup2(file, 1);
    return file;
}
#endif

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

// A temporary file that a death test's child writes and the test then reads, removed at
// the end of the test. Without fork (Windows) the child is the test program started again,
// which runs the test's body again: it takes the file its parent made, named in the
// environment it inherits, instead of making one of its own.
struct DeathTestFile {
    std::string path;
    int file = -1;
    bool made_here = false;

    explicit DeathTestFile(const char *name) {
#ifdef _WIN32
        const char *inherited = std::getenv("KV_DEATH_TEST_FILE");
        if (inherited != nullptr && inherited[0] != '\0') {
            path = inherited;
            file = _open(path.c_str(), _O_RDWR | _O_BINARY);
            return;
        }
        char *made = _tempnam(nullptr, name);
        path = made != nullptr ? made : "";
        std::free(made);
        file = _open(path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        _putenv_s("KV_DEATH_TEST_FILE", path.c_str());
#else
        path = std::string("/tmp/") + name + "_XXXXXX";
        file = mkstemp(path.data());
#endif
        made_here = true;
    }
    ~DeathTestFile() {
        if (!made_here) {
            close(file);
            return;
        }
#ifdef _WIN32
        _putenv_s("KV_DEATH_TEST_FILE", "");
#endif
        close(file);
        unlink(path.c_str());
    }
    DeathTestFile(const DeathTestFile &) = delete;
    DeathTestFile &operator=(const DeathTestFile &) = delete;
};

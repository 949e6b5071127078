// Against musl the interpreter relocates itself and no loader then makes its RELRO pages
// read-only, so it does so first, before any constructor or command can run.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace {

// The executable's load base: where its ELF header lies, less the link-time address of
// file offset 0 in its first loaded segment (0 for a program linked at a fixed address).
std::uintptr_t load_base(const ElfW(Phdr) *headers, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (headers[i].p_type == PT_LOAD) {
            return reinterpret_cast<std::uintptr_t>(&__ehdr_start) -
                   (headers[i].p_vaddr - headers[i].p_offset);
        }
    }
    return reinterpret_cast<std::uintptr_t>(&__ehdr_start);
}

// 0 when done or when there is no RELRO segment; -1 with errno otherwise.
int protect_relro() {
    const auto *headers = reinterpret_cast<const ElfW(Phdr) *>(getauxval(AT_PHDR));
    const std::size_t count = getauxval(AT_PHNUM);
    const std::uintptr_t page = getauxval(AT_PAGESZ);
    if (headers == nullptr || page == 0) {
        errno = ENOEXEC;
        return -1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (headers[i].p_type != PT_GNU_RELRO) {
            continue;
        }
        // Whole pages only: the rest of the last one is writable data.
        const std::uintptr_t at = load_base(headers, count) + headers[i].p_vaddr;
        const std::uintptr_t start = at & ~(page - 1);
        const std::uintptr_t end = (at + headers[i].p_memsz) & ~(page - 1);
        if (start == end) {
            return 0;
        }
        return mprotect(reinterpret_cast<void *>(start), end - start, PROT_READ);
    }
    return 0;
}

void write_text(const char *text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t done = write(STDERR_FILENO, text, left);
        if (done <= 0) {
            return;
        }
        text += done;
        left -= static_cast<std::size_t>(done);
    }
}

// The first of the program's constructors. A program whose relocated data stayed
// writable refuses to run, as the dynamic loader refuses one whose pages it cannot
// protect: nothing has been deleted yet.
__attribute__((constructor(101))) void protect_relro_at_start() {
    if (protect_relro() == 0) {
        return;
    }
    write_text("KV-COMMAND: cannot make relocated data read-only: ");
    write_text(std::strerror(errno));
    write_text("\n");
    _exit(1);
}

} // namespace

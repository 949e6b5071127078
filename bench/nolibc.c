/* The floor for starting any program: no C library at all, one system call. Built with
 * cc -static -nostdlib -O2. */
void _start(void) {
    __asm__ volatile("mov $231, %eax\n\txor %edi, %edi\n\tsyscall"); /* exit_group(0) */
    __builtin_unreachable();
}

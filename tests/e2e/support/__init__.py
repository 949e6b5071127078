"""What every end-to-end test shares, one module to each job:

programs      the built executables and running them without a terminal
pty_session   running them in a pseudo-terminal whose screen answers cursor reports
texts         the programs' own texts: banner, prompts, report, messages
report        reading a run's output back: the prompts, the totals, the messages
trees         laying trees, drives mapped onto them, canaries, manifests
dos_names     the DOS name the host services give each host name
walk_model    what a walk over a host tree must do
hostile_names, interpreters, elf_sections, relro   the few things only some tests need
"""

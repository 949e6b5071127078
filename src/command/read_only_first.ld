/* The interpreter's read-only data goes beside its ELF headers, in the one read-only
   segment before the code, instead of in a second one after it: a start then maps one
   segment fewer and takes one page fault fewer. The code keeps a segment of its own, so
   nothing here becomes executable. Added to the linker's own script, not in its place. */
SECTIONS
{
  .rodata : { *(.rodata .rodata.* .gnu.linkonce.r.*) }
  .rodata1 : { *(.rodata1) }
  .eh_frame : ONLY_IF_RO { KEEP (*(.eh_frame)) *(.eh_frame.*) }
}
INSERT AFTER .relr.dyn;

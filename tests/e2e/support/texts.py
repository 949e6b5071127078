"""The programs' own texts, byte for byte: what kv-zapr prints around the walk, its
prompts, its report and its messages."""

TITLE = b"KV-ZAPR(Purgomat) 5.0 - Finds files by mask and deletes them \n"
DATE = b"Mar 22 1994"
BANNER = b"\n" + TITLE + b"Date last revised : " + DATE + b" \n" + b"Please Wait ....\n\n"
CLOSING = (
    b"\n"
    b"Questions or suggestions regarding KV-ZAPR should be directed\n"
    b"to the author\n"
    b"Kestrel V. Zapalski\n"
    b"17 Juniper Hollow Road\n"
    b"Marrowby Falls, VT 05999\n"
    b"(802) 555-0143\n"
    b"\n"
)
CTRL_BREAK = b"\n\n Control-Break pressed.   Program aborting ..\n"
BAD_OPTION = b"get command line option: Invalid argument\n"
CLEAR_SCREEN = b"\x1b[H\x1b[2J"
BEL = b"\x07"

PAGE_PROMPT = b"PRESS ANY KEY TO CONTINUE:\n"
USAGE_PAGES = [
    b"\n" + TITLE + b"Date Last Revised : " + DATE + b" \n" + b"\n"
    b"Example : KV-ZAPR [options] file mask .... \n"
    b" KV-ZAPR will search for file(s) and deleted the file(s) \n"
    b" KV-ZAPR can also search for file(s) on more then one\n"
    b" drive at a time .\n" + PAGE_PROMPT,
    b"OPTIONS\n"
    b"-P or -p        The utility will NOT prompt you on each file.\n"
    b"-T or -t        To beep on exit.\n" + PAGE_PROMPT,
    b"EXAMPLE # 1\n"
    b"KV-ZAPR A:\\*.EXE C:\\*.EXE\n"
    b" Example # 1 tells KV-ZAPR to delete all *.exe file(s) from\n"
    b"             drive a: and drive c:. You will be prompted to\n"
    b"             confirm the delete of each file one at a time.\n"
    b"EXAMPLE # 2\n"
    b"KV-ZAPR -P  A:\\*.EXE C:\\*.EXE\n"
    b" Example # 2 tells KV-ZAPR to delete all *.exe file(s) from\n"
    b"             drive a: and drive c:, \n"
    b"             But also the utility will NOT prompt you.\n" + PAGE_PROMPT,
    b"EXAMPLE # 3\n"
    b"KV-ZAPR -P A:\\*.EXE C:\\DOS\\*.COM\n"
    b" Example # 3 tells KV-ZAPR to delete all the *.exe file(s) from\n"
    b"             drive a: and than delete all the *.com file(s) from\n"
    b"             drive c: dir DOS. The utility\n"
    b"             will NOT prompt you .\n\n"
    b"EXAMPLE # 4\n"
    b"KV-ZAPR [M-O]*.*\n"
    b"Example # 4  tells KV-ZAPR to delete all the files with\n"
    b"             a 'M' or a 'N' or a 'O' as the first letter of its name.\n"
    b"             You will be prompted to confirm the delete of each file \n"
    b"             one at a time.\n" + PAGE_PROMPT,
    b"EXAMPLE # 5\n"
    b"KV-ZAPR ?mirt.dat\n"
    b"Example # 5  tells KV-ZAPR to delete all the files with\n"
    b"             any character as the first letter of its name, but\n"
    b"             the rest of the name must be mirt.dat.\n"
    b"             You will be prompted to confirm the delete of each \n"
    b"             file one at a time.\n" + PAGE_PROMPT,
]
USAGE = b"".join(USAGE_PAGES)


# The prompt after each file's path.
ASK = b" (Y/N/Q)? "

# The run report's lines, each followed by its number and three blanks.
ELAPSED = b"Elapsed Time                        "
DELETED = b"Number of file(s) DELETED           "
BYPASSED = b"Number of file(s) bypassed          "
SEARCHED = b"Number of subdirectories searched   "

# Messages of the walk, each on a line of its own, followed by a path or a mask.
UNABLE = b"\nUnable to delete "
FULL_PATH = b"Unable to obtain full path of "
TOO_LONG = b"\nPath too long, not searched: "
NAME_TOO_LONG = b"\nName too long, not searched: "
CHANGED = b"\nDirectory changed, not searched: "
SHARED = b"\nDirectory name shared, not searched: "
NO_CURRENT = b"\nCurrent directory not available, not searched: "
HOST_ROOT = b"\nRoot of the host not searched without prompts: "

ALTERED = b"KV-ZAPR: program file has been altered.\n"

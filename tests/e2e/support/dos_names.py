"""The DOS name every host entry bears, computed here as the host's DOS services
describe it, so that the tests know each alias and each shared name beforehand."""

LEGAL = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()-@^_`{}~")
# The C1 controls, the line and paragraph separators, and Unicode's
# Default_Ignorable_Code_Point set (the direction marks among them).
_SHOWN_BADLY = [(0x80, 0x9F), (0x2028, 0x2029), (0x00AD, 0x00AD), (0x034F, 0x034F),
                (0x061C, 0x061C), (0x115F, 0x1160), (0x17B4, 0x17B5), (0x180B, 0x180F),
                (0x200B, 0x200F), (0x202A, 0x202E), (0x2060, 0x206F), (0x3164, 0x3164),
                (0xFE00, 0xFE0F), (0xFEFF, 0xFEFF), (0xFFA0, 0xFFA0), (0xFFF0, 0xFFF8),
                (0x1BCA0, 0x1BCA3), (0x1D173, 0x1D17A), (0xE0000, 0xE0FFF)]
# One of each kind that shows as nothing, for the tests of names and of the console.
INVISIBLE = ["\u3164", "\u115f", "\u1160", "\uffa0", "\u00ad", "\u034f", "\u180e",
             "\u17b4", "\ufe0f", "\u206f", "\ufff0", "\U0001bca0", "\U0001d173", "\U000e0041"]


def high_bytes_allowed(name):
    """Whether the host name may keep its bytes above 0x7F: valid UTF-8 that holds nothing
    a terminal could take as a control or that reorders text."""
    try:
        text = name.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return not any(lo <= ord(ch) <= hi for ch in text for lo, hi in _SHOWN_BADLY)


def upper(name):
    return bytes(c - 32 if 0x61 <= c <= 0x7A else c for c in name)


def _legal(c, high_ok):
    return c in LEGAL or (c >= 0x80 and high_ok)


def fnv1a(data):
    h = 0x811C9DC5
    for c in data:
        h = ((h ^ c) * 0x01000193) & 0xFFFFFFFF
    return h


def base36_4(n):
    digits = b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    n %= 36 ** 4
    return bytes(digits[n // 36 ** k % 36] for k in (3, 2, 1, 0))


DEVICES = frozenset([b"NUL", b"CON", b"PRN", b"AUX", b"CLOCK$"] +
                    [b"%s%d" % (d, i) for d in (b"COM", b"LPT") for i in range(1, 10)])


def plain_name(name):
    """The host name upper-cased when that is a valid 8.3 name whose stem is no device's,
    else None."""
    up = upper(name)
    ok = high_bytes_allowed(name)
    parts = up.split(b".")
    if len(parts) > 2:
        return None
    stem = parts[0]
    if not 1 <= len(stem) <= 8 or not all(_legal(c, ok) for c in stem):
        return None
    if len(parts) == 2:
        ext = parts[1]
        if not 1 <= len(ext) <= 3 or not all(_legal(c, ok) for c in ext):
            return None
    # A device's name would hide the file behind the device.
    return None if stem in DEVICES else up


def alias_name(name):
    ok = high_bytes_allowed(name)
    dot = name.rfind(b".")
    stem, ext = (name[:dot], name[dot + 1:]) if dot > 0 else (name, b"")
    kept_stem = bytes(c for c in upper(stem) if _legal(c, ok))[:3]
    kept_ext = bytes(c for c in upper(ext) if _legal(c, ok))[:3]
    alias = kept_stem + b"~" + base36_4(fnv1a(name))
    return alias + b"." + kept_ext if kept_ext else alias


def dos_name(name):
    return plain_name(name) or alias_name(name)


def alias_cut_is_clean(name):
    """Whether cutting the stem to three bytes keeps whole UTF-8 characters, so the alias
    does not depend on how a character split at the cut is treated."""
    if not high_bytes_allowed(name) or all(c < 0x80 for c in name):
        return True
    dot = name.rfind(b".")
    stem = name[:dot] if dot > 0 else name
    kept = bytes(c for c in upper(stem) if _legal(c, True))[:3]
    try:
        kept.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True

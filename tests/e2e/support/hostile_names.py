"""The host names no DOS program could ever have met, made for the safety tests."""

from .dos_names import INVISIBLE, alias_name, alias_cut_is_clean

METACHARACTERS = b";&|<>$`'\"\\*?[]()%!^~"


def single_byte_names():
    """Every one-byte name a host directory can hold."""
    return [bytes([b]) for b in range(1, 256) if b not in (0x2F, 0x2E)]


def made_names():
    names = []
    for c in METACHARACTERS:
        ch = bytes([c])
        names += [b"a" + ch + b"b.bak", ch + b"x.bak", b"x" + ch, ch * 2, b"del " + ch + b".bak"]
    names += [b"-rf", b"--", b"-", b"-rf *", b"--help", b"-P", b"-p.bak", b"-- -rf.bak",
              b"-rf ..", b"-i.bak", b"--no-preserve-root"]
    names += [b" ", b"  ", b"a b.bak", b"trail.bak ", b" lead.bak", b"a .bak", b"x.b k",
              b"sp   ace", b"   .bak", b"tail ", b"tab\t.bak", b"\t", b"a\tb"]
    names += [b"a\nb.bak", b"\n", b"\r", b"a\rb.bak", b"\r\n", b"x\x7fy.bak", b"\x7f",
              b"\x08\x08\x08.bak", b"bell\x07.bak", b"nul\x00"[:-1] + b"z"]
    names += [b"\x1b[2J.bak", b"\x1b]0;pwned\x07", b"\x1b[6n", b"\x1bc", b"\x1b[31mred.bak",
              b"\x1b[1;1H\x1b[K.bak", b"\x1bP+q\x1b\\", b"x\x1b[A.bak"]
    names += [b"\xff\xfe.bak", b"\xc3(.bak", b"\xe2\x82.bak", b"\xc0\xaf", b"\xed\xa0\x80.bak",
              b"\x80", b"\xf8\x88\x80\x80\x80", b"ok\xff.bak", b"\xfe\xff", b"\xc3"]
    names += ["\u0085.bak".encode(), "\u009b2J.bak".encode(), "x\u0090y".encode(),
              "\u202egnp.exe".encode(), "\u2066x\u2069.bak".encode(), "a\u2028b".encode(),
              "\u2029".encode(), "\u200fx.bak".encode(), "\u202a.bak".encode(),
              "ab\u202d.bak".encode(), "\u009d0;t\u009c".encode(), "a\u200b.bak".encode(),
              "\ufeffbom.bak".encode(), "x\u2060y".encode(), "\u061cq.bak".encode()]
    names += [(invisible + ".bak").encode() for invisible in INVISIBLE]
    names += ["so\u00adft.bak".encode(), "a\u3164b".encode()]
    names += ["é.bak".encode(), "日本.bak".encode(), "ü".encode(), "Ωmega.bak".encode(),
              "abcd日本語.bak".encode(), "naïve.txt".encode(), "\u00e9".encode() * 4]
    names += [b"a" * 251 + b".bak", b"x" * 255, "é".encode() * 127 + b"a",
              b"b" * 250 + b".b" * 2 + b"k", b"." + b"z" * 254]
    names += [b"a.bak", b"A.BAK", b"Mixed.Bak", b"mixed.bak", b"readme", b"README",
              b"x.Y", b"X.y"]
    names += [b"report.2024.bak", b"a.b.c", b"..x", b"...", b"x.", b"x..", b".hidden.bak",
              b"name.toolong", b"file+1.bak", b"a,b.bak", b"a=b", b"a;b.bak", b"toolongname",
              b"a.b.", b".bak", b"..bak", b"con", b"aux.bak", b"prn", b"lpt1", b"com1.bak"]
    for c in range(1, 32):
        names.append(b"c%02x" % c + bytes([c]) + b".bak")
    for c in (0x80, 0x9B, 0xA0, 0xC0, 0xE2, 0xEF, 0xFF):
        names.append(b"h%02x" % c + bytes([c]) + b".bak")
    for base in (b"longername.bak", b"CMakeLists.txt", b".bashrc", b"a b c.doc"):
        names += [base, alias_name(base)]
    return _distinct([n for n in names if alias_cut_is_clean(n)])


def _distinct(names):
    seen = set()
    out = []
    for n in names:
        if n not in seen and b"/" not in n and n not in (b".", b".."):
            seen.add(n)
            out.append(n)
    return out

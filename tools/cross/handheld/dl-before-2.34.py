#!/usr/bin/env python3
"""Lets a shared library built against glibc 2.34 or later load on an older glibc,
when all it asks of 2.34 is the dynamic-loading calls.

    dl-before-2.34.py LIBRARY BASE-VERSION

glibc 2.34 moved dlopen, dlsym, dlclose and their kin from libdl.so.2 into
libc.so.6, under the new version GLIBC_2.34; libc.so.6 of 2.34 and later still
has them under their old version too (the first the architecture had:
GLIBC_2.17 on arm64, GLIBC_2.4 on armhf), for programs linked before. Debian
12's sdl12-compat asks for GLIBC_2.34 only for these calls. This rewrites the
library's requirement of GLIBC_2.34 into one of BASE-VERSION, so that its
calls bind to the old version: from libdl.so.2 before 2.34 (which the caller
adds as a needed library: patchelf --add-needed libdl.so.2), from libc.so.6
after. It refuses, changing nothing, if any other symbol needs GLIBC_2.34, or
if the library does not already ask for BASE-VERSION (whose name it reuses).
"""
import struct
import sys

DL_CALLS = {"dlopen", "dlsym", "dlclose", "dlerror", "dladdr", "dladdr1", "dlvsym", "dlinfo"}
SHT_DYNSYM = 11
SHT_GNU_VERNEED = 0x6FFFFFFE
SHT_GNU_VERSYM = 0x6FFFFFFF


def elf_hash(name):
    h = 0
    for c in name.encode():
        h = ((h << 4) + c) & 0xFFFFFFFF
        g = h & 0xF0000000
        if g:
            h ^= g >> 24
        h &= ~g & 0xFFFFFFFF
    return h


def cstr(data, at):
    return data[at : data.index(b"\0", at)].decode()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    path, base = sys.argv[1], sys.argv[2]
    data = bytearray(open(path, "rb").read())
    if data[:4] != b"\x7fELF" or data[5] != 1:
        sys.exit(f"{path}: not a little-endian ELF file")
    wide = data[4] == 2
    if wide:
        shoff, = struct.unpack_from("<Q", data, 0x28)
        shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
        shfmt = "<IIQQQQIIQQ"
    else:
        shoff, = struct.unpack_from("<I", data, 0x20)
        shentsize, shnum = struct.unpack_from("<HH", data, 0x2E)
        shfmt = "<IIIIIIIIII"
    sections = [struct.unpack_from(shfmt, data, shoff + i * shentsize) for i in range(shnum)]

    def find(kind):
        for s in sections:
            if s[1] == kind:
                return s
        sys.exit(f"{path}: no section of type {kind:#x}")

    # (name, type, flags, addr, offset, size, link, info, addralign, entsize)
    verneed, versym, dynsym = find(SHT_GNU_VERNEED), find(SHT_GNU_VERSYM), find(SHT_DYNSYM)
    strtab = sections[verneed[6]][4]

    # Every requirement of a version of libc.so.6: (offset of its entry, name, index).
    entries = []
    at, left = verneed[4], verneed[7]
    while left:
        _, count, file_, aux, nxt = struct.unpack_from("<HHIII", data, at)
        where = at + aux
        for _ in range(count):
            _, _, other, name, anext = struct.unpack_from("<IHHII", data, where)
            entries.append((where, cstr(data, strtab + name), other, name, cstr(data, strtab + file_)))
            where += anext
        at += nxt
        left -= 1
    new = [e for e in entries if e[1] == "GLIBC_2.34" and e[4] == "libc.so.6"]
    old = [e for e in entries if e[1] == base and e[4] == "libc.so.6"]
    if not new:
        print(f"{path}: asks nothing of GLIBC_2.34; left as it is")
        return
    if not old:
        sys.exit(f"{path}: asks nothing of {base}; left as it is")
    index = new[0][2]

    # Which symbols ask for GLIBC_2.34.
    symstr = sections[dynsym[6]][4]
    symsize = 24 if wide else 16
    count = dynsym[5] // symsize
    asking = []
    for i in range(count):
        ver, = struct.unpack_from("<H", data, versym[4] + 2 * i)
        if ver & 0x7FFF == index:
            name, = struct.unpack_from("<I", data, dynsym[4] + i * symsize)
            asking.append(cstr(data, symstr + name))
    others = sorted(set(asking) - DL_CALLS)
    if others:
        sys.exit(f"{path}: needs GLIBC_2.34 for more than dynamic loading: {', '.join(others)}")

    where = new[0][0]
    struct.pack_into("<I", data, where, elf_hash(base))
    struct.pack_into("<I", data, where + 8, old[0][3])
    open(path, "wb").write(data)
    print(f"{path}: {', '.join(sorted(asking))} now ask for {base}")


main()

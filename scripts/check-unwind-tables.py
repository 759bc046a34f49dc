#!/usr/bin/env python3
"""Fails when a program or library of a build has an unwind search table entry that covers no code.

When an exception is thrown, the unwinder looks the return address up in the binary's search table
(.eh_frame_hdr, found through the PT_GNU_EH_FRAME program header): a table of start addresses, each
naming a frame description (FDE) in .eh_frame. GCC at -O2 and above splits functions into hot and
cold parts and may describe an empty cold part with an FDE that covers zero bytes. A linker that
puts such an FDE into the search table can place it where the unwinder finds it for a real
function's code; the unwinder then finds no frame there and ends the program, whatever `catch`
waits further up. GNU ld and gold leave these FDEs out of the table; the lld of Debian 12 does not.

    scripts/check-unwind-tables.py <build folder> [<build folder> ...]

Reads every ELF program and shared library below each folder (CMake's own probes in CMakeFiles/
aside) and names each bad entry with its file and address. Exit status 1 when one is found.
"""
import mmap
import os
import struct
import sys

PT_LOAD = 1
PT_GNU_EH_FRAME = 0x6474E550
ET_EXEC, ET_DYN = 2, 3

DW_EH_PE_omit = 0xFF
DW_EH_PE_pcrel = 0x10
DW_EH_PE_datarel = 0x30


class BadTable(Exception):
    pass


class Image:
    """A 64-bit little-endian ELF file, read by virtual address through its loaded segments."""

    def __init__(self, data):
        self.data = data
        (e_type, _machine, _version, _entry, e_phoff, _shoff, _flags, _ehsize, e_phentsize,
         e_phnum) = struct.unpack_from("<HHIQQQIHHH", data, 16)
        self.type = e_type
        self.segments = []
        self.eh_frame_hdr = None
        for i in range(e_phnum):
            p_type, _flags, p_offset, p_vaddr, _paddr, p_filesz = struct.unpack_from(
                "<IIQQQQ", data, e_phoff + i * e_phentsize)
            if p_type == PT_LOAD:
                self.segments.append((p_vaddr, p_filesz, p_offset))
            elif p_type == PT_GNU_EH_FRAME:
                self.eh_frame_hdr = p_vaddr

    def offset(self, address):
        for vaddr, size, offset in self.segments:
            if vaddr <= address < vaddr + size:
                return offset + address - vaddr
        raise BadTable(f"address {address:#x} lies in no loaded segment")


class Reader:
    """Reads DWARF exception-handling values at a virtual address of an image."""

    def __init__(self, image, address):
        self.image = image
        self.address = address
        self.pos = image.offset(address)

    def take(self, fmt):
        (value,) = struct.unpack_from(fmt, self.image.data, self.pos)
        size = struct.calcsize(fmt)
        self.pos += size
        self.address += size
        return value

    def leb128(self, signed):
        result = shift = 0
        while True:
            byte = self.take("<B")
            result |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                break
        if signed and byte & 0x40:
            result -= 1 << shift
        return result

    def encoded(self, encoding, data_base=0):
        """A pointer in the given DW_EH_PE encoding; the range of an FDE reads its format only."""
        field = self.address
        form = encoding & 0x0F
        value = {
            0x00: lambda: self.take("<Q"), 0x01: lambda: self.leb128(False),
            0x02: lambda: self.take("<H"), 0x03: lambda: self.take("<I"),
            0x04: lambda: self.take("<Q"), 0x09: lambda: self.leb128(True),
            0x0A: lambda: self.take("<h"), 0x0B: lambda: self.take("<i"),
            0x0C: lambda: self.take("<q"),
        }.get(form, lambda: None)()
        if value is None:
            raise BadTable(f"pointer encoding {encoding:#x} at {field:#x} is not one this check reads")
        application = encoding & 0x70
        if application == DW_EH_PE_pcrel:
            value += field
        elif application == DW_EH_PE_datarel:
            value += data_base
        elif application != 0:
            raise BadTable(f"pointer encoding {encoding:#x} at {field:#x} is not one this check reads")
        return value & 0xFFFFFFFFFFFFFFFF


def fde_encoding(image, cie_address, cache):
    """The pointer encoding of the FDEs of one CIE (its augmentation's 'R'), absptr without one."""
    if cie_address in cache:
        return cache[cie_address]
    r = Reader(image, cie_address)
    if r.take("<I") == 0xFFFFFFFF:
        r.take("<Q")
    r.take("<I")  # CIE id
    version = r.take("<B")
    augmentation = b""
    while (byte := r.take("<B")) != 0:
        augmentation += bytes([byte])
    r.leb128(False)  # code alignment
    r.leb128(True)  # data alignment
    r.take("<B") if version == 1 else r.leb128(False)  # return address register
    encoding = 0x00
    if augmentation.startswith(b"z"):
        r.leb128(False)  # augmentation data length
        for letter in augmentation[1:].decode("ascii", "replace"):
            if letter == "R":
                encoding = r.take("<B")
            elif letter == "P":
                r.encoded(r.take("<B"))
            elif letter == "L":
                r.take("<B")
            elif letter not in "SB":
                raise BadTable(f"CIE at {cie_address:#x} has augmentation {augmentation!r}")
    cache[cie_address] = encoding
    return encoding


def fde_span(image, fde_address, cies):
    """The start and the length of the code the FDE at this address describes."""
    r = Reader(image, fde_address)
    if r.take("<I") == 0xFFFFFFFF:
        r.take("<Q")
    pointer_field = r.address
    cie_pointer = r.take("<I")
    if cie_pointer == 0:
        raise BadTable(f"the entry at {fde_address:#x} names a CIE, not an FDE")
    encoding = fde_encoding(image, pointer_field - cie_pointer, cies)
    start = r.encoded(encoding)
    length = r.encoded(encoding & 0x0F)
    return start, length


def bad_entries(image):
    """(table start, FDE address, FDE start, FDE length) of every search-table entry that is wrong."""
    if image.eh_frame_hdr is None:
        return []
    hdr = image.eh_frame_hdr
    r = Reader(image, hdr)
    version, frame_encoding, count_encoding, table_encoding = (r.take("<B") for _ in range(4))
    if version != 1:
        raise BadTable(f"search table at {hdr:#x} has version {version}")
    if frame_encoding != DW_EH_PE_omit:
        r.encoded(frame_encoding, hdr)
    if count_encoding == DW_EH_PE_omit or table_encoding == DW_EH_PE_omit:
        return []  # no binary-search table: the unwinder walks .eh_frame, which has no such fault
    count = r.encoded(count_encoding, hdr)
    cies = {}
    bad = []
    for _ in range(count):
        table_start = r.encoded(table_encoding, hdr)
        fde_address = r.encoded(table_encoding, hdr)
        start, length = fde_span(image, fde_address, cies)
        if length == 0 or start != table_start:
            bad.append((table_start, fde_address, start, length))
    return bad


def elf_files(folder):
    for top, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d != "CMakeFiles")
        for name in sorted(files):
            path = os.path.join(top, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                head = f.read(18)
            # The builds make 64-bit little-endian programs only (x86-64).
            if (len(head) == 18 and head[:7] == b"\x7fELF\x02\x01\x01"
                    and struct.unpack_from("<H", head, 16)[0] in (ET_EXEC, ET_DYN)):
                yield path


def main(folders):
    if not folders:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: check-unwind-tables.py <build folder> [<build folder> ...]", file=sys.stderr)
        return 2
    checked = 0
    failed = False
    for folder in folders:
        if not os.path.isdir(folder):
            print(f"unwind tables: {folder} is no folder", file=sys.stderr)
            return 2
        for path in elf_files(folder):
            checked += 1
            try:
                with open(path, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as data:
                    bad = bad_entries(Image(data))
            except (BadTable, struct.error) as e:
                print(f"{path}: unwind search table unreadable: {e}", file=sys.stderr)
                failed = True
                continue
            for table_start, fde_address, start, length in bad:
                what = ("covers no code" if length == 0
                        else f"starts at {start:#x}, not where the table says")
                print(f"{path}: the unwind search table's entry for {table_start:#x} names the frame "
                      f"description at {fde_address:#x}, which {what}", file=sys.stderr)
                failed = True
    if failed:
        print("An exception thrown through such an address ends the program, whatever catches it: "
              "link with a linker that leaves empty frame descriptions out of the search table "
              "(GNU ld, the compiler's default; see CMakeLists.txt).", file=sys.stderr)
        return 1
    print(f"unwind tables: every entry of the {checked} programs and libraries in "
          f"{' '.join(folders)} covers code")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Makes the data folder of bench_overrides: FOLDER/Big.mob with 100,000 small
entries in nested folders, and 1,000 loose copies beside it, half of them
differing from their entries. (Python's zipfile writes the zip64 end record an
archive of this many entries needs.)"""
import os
import sys
import zipfile

ENTRIES = 100000
OVERRIDES = 1000


def entry_name(i):
    return "data/d%d/e%d.txt" % (i // 1000, i)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with zipfile.ZipFile(os.path.join(folder, "Big.mob"), "w", zipfile.ZIP_DEFLATED) as archive:
        for i in range(ENTRIES):
            archive.writestr(entry_name(i), "entry %d\r\n" % i)
    for k in range(OVERRIDES):
        i = k * (ENTRIES // OVERRIDES)
        path = os.path.join(folder, *entry_name(i).split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as loose:
            loose.write((("a mod's entry %d\r\n" if k % 2 else "entry %d\r\n") % i).encode())


if __name__ == "__main__":
    main()

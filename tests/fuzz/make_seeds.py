#!/usr/bin/env python3
"""Writes small seed inputs for the fuzzers: containers into DIR/container, ZIP archives into DIR/listing."""
import io
import os
import struct
import sys
import zipfile


def gob(entries, mark=20, count=None):
    count = len(entries) if count is None else count
    out = struct.pack("<4siii", b"GOB ", mark, 0, count)
    cursor = 16 + 136 * len(entries)
    data = b""
    for name, payload in entries:
        out += struct.pack("<ii", cursor, len(payload)) + name.ljust(128, b"\0")[:128]
        cursor += len(payload)
        data += payload
    return out + data


def zipped(files, compression=zipfile.ZIP_DEFLATED, comment=b""):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as z:
        for name, payload in files:
            z.writestr(name, payload)
        z.comment = comment
    return buffer.getvalue()


def main(target):
    containers = {
        "two": gob([(b"mat\\wall.mat", b"WALL" * 8), (b"cog\\door.cog", b"door")]),
        "empty": gob([]),
        "long-name": gob([(b"n" * 128, b"x")]),
        "far-directory": struct.pack("<4siii", b"GOB ", 40, 0, 1) + b"\0" * 20 + struct.pack("<ii", 0, 0) + b"a" * 128,
        "short": b"GOB \x14\0\0\0",
    }
    archives = {
        "deflated": zipped([("mat/Wall.MAT", b"wall" * 100), ("dir/", b""), ("new.txt", b"hello")]),
        "stored": zipped([("a.txt", b"a")], zipfile.ZIP_STORED, b"comment"),
        "empty": zipped([]),
    }
    for kind, items in (("container", containers), ("listing", archives)):
        folder = os.path.join(target, kind)
        os.makedirs(folder, exist_ok=True)
        for name, payload in items.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(payload)


if __name__ == "__main__":
    main(sys.argv[1])

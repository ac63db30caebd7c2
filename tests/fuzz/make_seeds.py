#!/usr/bin/env python3
"""Writes small seed inputs for the fuzzers: containers into DIR/container, ZIP archives into DIR/listing,
7z and tar archives into DIR/archive (7z ones from 7-Zip, where it is there),
and compressed streams of each ZIP method into DIR/method-N (DecoderFuzzer's input: the stated size in
3 bytes, the size of the input's pieces in 1 byte, the stream). Streams of Deflate64 and PPMd come
from 7-Zip, Zstandard from the zstd tool: where a tool is missing, its method gets no seeds."""
import bz2
import io
import lzma
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gobfile  # noqa: E402
from gobfile import gob  # noqa: E402


def zipped(files, compression=zipfile.ZIP_DEFLATED, comment=b""):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as z:
        for name, payload in files:
            z.writestr(name, payload)
        z.comment = comment
    return buffer.getvalue()


SAMPLES = [b"", b"a", b"wall" * 300 + b"door cog mat" * 50, bytes(range(256)) * 12,
           b"".join(b"%d " % (i * i % 977) for i in range(2000))]


def seven_zip_streams(method):
    """The raw streams 7-Zip writes into a ZIP archive for each sample."""
    if not shutil.which("7z"):
        return []
    streams = []
    with tempfile.TemporaryDirectory() as folder:
        for i, sample in enumerate(SAMPLES):
            name = os.path.join(folder, f"s{i}")
            with open(name, "wb") as f:
                f.write(sample)
            archive = os.path.join(folder, f"s{i}.zip")
            subprocess.run(["7z", "a", "-tzip", "-bd", "-bso0", "-bsp0", f"-mm={method}", archive, name], check=True)
            data = open(archive, "rb").read()
            info = zipfile.ZipFile(archive).infolist()[0]
            if info.compress_type == 0:
                continue  # kept stored
            name_length, extra_length = struct.unpack_from("<HH", data, info.header_offset + 26)
            start = info.header_offset + 30 + name_length + extra_length
            streams.append((len(sample), data[start:start + info.compress_size]))
    return streams


def zip_lzma(sample):
    alone = lzma.compress(sample, format=lzma.FORMAT_ALONE)
    return b"\x10\x02\x05\x00" + alone[:5] + alone[13:]  # version, size and properties, raw stream


def zstd(sample):
    if not shutil.which("zstd"):
        return None
    return subprocess.run(["zstd", "-q", "-c", "-B16384"], input=sample, stdout=subprocess.PIPE, check=True).stdout


def method_streams():
    raw = lambda level, strategy=zlib.Z_DEFAULT_STRATEGY: [
        (len(s), (lambda c: c.compress(s) + c.flush())(zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy)))
        for s in SAMPLES]
    return {
        8: raw(0) + raw(6) + raw(9, zlib.Z_FIXED) + raw(9, zlib.Z_HUFFMAN_ONLY),
        9: seven_zip_streams("Deflate64"),
        12: [(len(s), bz2.compress(s, 1)) for s in SAMPLES],
        14: [(len(s), zip_lzma(s)) for s in SAMPLES],
        93: [(len(s), zstd(s)) for s in SAMPLES if zstd(s) is not None],
        95: [(len(s), lzma.compress(s)) for s in SAMPLES],
        98: seven_zip_streams("PPMd:mem=1m:o=4"),
    }


def tarred(files, mode):
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode=mode) as t:
        for name, payload in files:
            info = tarfile.TarInfo(name)
            info.size = len(payload)
            t.addfile(info, io.BytesIO(payload))
        link = tarfile.TarInfo("link.mat")
        link.type, link.linkname = tarfile.SYMTYPE, files[0][0]
        t.addfile(link)
    return buffer.getvalue()


def seven_zipped(files, options):
    if not shutil.which("7z"):
        return None
    with tempfile.TemporaryDirectory() as folder:
        for name, payload in files:
            os.makedirs(os.path.dirname(os.path.join(folder, name)) or folder, exist_ok=True)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(payload)
        target = os.path.join(folder, "seed.7z")
        subprocess.run(["7z", "a", "-t7z", "-bd", "-bso0", "-bsp0", *options, target, *(n for n, _ in files)],
                       cwd=folder, check=True, stdout=subprocess.DEVNULL)
        with open(target, "rb") as f:
            return f.read()


def main(target):
    containers = {
        "two": gob([(b"mat\\wall.mat", b"WALL" * 8), (b"cog\\door.cog", b"door")]),
        "empty": gob([]),
        "long-name": gob([(b"n" * 128, b"x")]),
        # The directory 20 bytes past the header; its one record with a name of all 128 bytes.
        "far-directory": gobfile.header(1, mark=40) + b"\0" * 20 + gobfile.record(0, 0, b"a" * 128),
        "short": gobfile.header(0)[:8],  # cut short after the directory mark
    }
    archives = {
        "deflated": zipped([("mat/Wall.MAT", b"wall" * 100), ("dir/", b""), ("new.txt", b"hello")]),
        "stored": zipped([("a.txt", b"a")], zipfile.ZIP_STORED, b"comment"),
        "empty": zipped([]),
    }
    files = [("mat/Wall.MAT", b"wall" * 100), ("new.txt", b"hello"), ("empty.txt", b"")]
    packed = {
        "plain.tar": tarred(files, "w"),
        "tar.gz": tarred(files, "w:gz"),
        "tar.bz2": tarred(files, "w:bz2"),
        "tar.xz": tarred(files, "w:xz"),
        "solid.7z": seven_zipped(files, ["-ms=on"]),
        "non-solid-ppmd.7z": seven_zipped(files, ["-ms=off", "-m0=PPMd"]),
        "bcj2.7z": seven_zipped(files, ["-mf=BCJ2"]),
    }
    packed = {name: payload for name, payload in packed.items() if payload is not None}
    for method, streams in method_streams().items():
        folder = os.path.join(target, f"method-{method}")
        os.makedirs(folder, exist_ok=True)
        for i, (size, stream) in enumerate(streams):
            for piece in (0, 7):
                with open(os.path.join(folder, f"{i}-{piece}"), "wb") as f:
                    f.write(struct.pack("<I", size)[:3] + bytes([piece]) + stream)
    for kind, items in (("container", containers), ("listing", archives), ("archive", packed)):
        folder = os.path.join(target, kind)
        os.makedirs(folder, exist_ok=True)
        for name, payload in items.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(payload)


if __name__ == "__main__":
    main(sys.argv[1])

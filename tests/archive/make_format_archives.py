#!/usr/bin/env python3
"""Makes the updates of the formats tests (tessel_format_tests) with the tools that write them:
7-Zip (7z) for 7z archives of every method and filter, solid and not; GNU tar for tar archives,
plain and compressed; and, for RAR, which no free tool writes, the RAR archives of libarchive's own
test suite, taken from its Debian source package (uuencoded, as its tests keep them).

Beside each update UPDATE it writes UPDATE.zip: the same files in the same order, stored, made
with Python's zipfile, the update the tests hold the container against; and UPDATE.order, the
names in the order the archiver stored them, as the archiver itself lists them (7z l, tar t).

Usage: make_format_archives.py OUTDIR LIBARCHIVE_TEST_DIR
(made once: a later run with the same script does nothing)
"""
import binascii
import glob
import hashlib
import os
import random
import shutil
import subprocess
import sys
import zipfile

# In folders and not, an empty one, one larger than a block of every method, and a small
# executable-like one that the branch filters change.
def content():
    rnd = random.Random(25)
    words = ["".join(rnd.choice("etaoinshrdlucmfwyp") for _ in range(rnd.randint(2, 9))) for _ in range(700)]
    text = " ".join(rnd.choice(words) for _ in range(60000)).encode()
    binary = bytes(rnd.getrandbits(8) if rnd.random() < 0.3 else (i >> 4) & 0xFF for i in range(200000))
    code = bytes(0xE8 if i % 7 == 0 else (i * 13) & 0xFF for i in range(70000))  # x86 CALL bytes
    return {
        "readme.txt": b"An update for a mod of JK or MOTS.\r\n" * 5,
        "empty.txt": b"",
        "mats/Large.MAT": text[:300000] + binary + text[-20000:],
        "cog/code.cog": code,
        "cog/deeper/small.cog": b"# a cog\r\n",
    }


def run(*command, cwd=None):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True).stdout


SEVEN_ZIP = {
    # label: 7z options; each made solid and not solid
    "Lzma": ["-m0=LZMA"],
    "Lzma2": ["-m0=LZMA2"],
    "Ppmd": ["-m0=PPMd"],
    "Bzip2": ["-m0=BZip2"],
    "Deflate": ["-m0=Deflate"],
    "Copy": ["-m0=Copy"],
    "Bcj": ["-mf=BCJ", "-m0=LZMA2"],
    "Bcj2": ["-mf=BCJ2", "-m0=LZMA"],
    "Arm": ["-mf=ARM", "-m0=LZMA2"],
    "Arm64": ["-mf=ARM64", "-m0=LZMA2"],
    "Delta": ["-mf=Delta:4", "-m0=LZMA2"],
}

TAR = {
    "Tar": [],
    "TarGz": ["--gzip"],
    "TarBz2": ["--bzip2"],
    "TarXz": ["--xz"],
    "TarZst": ["--zstd"],
}


def seven_zip_order(archive):
    names, path, attributes = [], None, ""
    for line in run("7z", "l", "-slt", "-ba", archive).decode("utf-8").splitlines() + [""]:
        if line.startswith("Path = "):
            path = line[len("Path = "):]
        elif line.startswith("Attributes = "):
            attributes = line[len("Attributes = "):]
        elif not line and path is not None:
            if not attributes.startswith("D"):
                names.append(path)
            path, attributes = None, ""
    return names


def reference_zip(folder, order, target):
    with zipfile.ZipFile(target, "w", zipfile.ZIP_STORED) as z:
        for name in order:
            z.write(os.path.join(folder, name), name)
    with open(target[: -len(".zip")] + ".order", "w", encoding="utf-8") as f:
        f.write("\n".join(order) + "\n")


def uudecode(source, target):
    out = bytearray()
    with open(source, "rb") as f:
        lines = f.read().splitlines()
    for line in lines[1:]:
        if line.startswith(b"end"):
            break
        if line.strip():
            count = (((line[0] - 32) & 63) * 4 + 5) // 3
            out += binascii.a2b_uu(line[:count])
    with open(target, "wb") as f:
        f.write(out)


def main():
    out, libarchive_tests = sys.argv[1], sys.argv[2]
    stamp = os.path.join(out, "made-by")
    script = hashlib.sha256(open(__file__, "rb").read()).hexdigest()
    if os.path.exists(stamp) and open(stamp).read() == script:
        return
    shutil.rmtree(out, ignore_errors=True)
    folder = os.path.join(out, "content")
    for name, data in content().items():
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    names = sorted(content())

    for label, options in SEVEN_ZIP.items():
        for solid in ("Solid", "NonSolid"):
            target = os.path.join(out, f"SevenZip{label}{solid}.7z")
            run("7z", "a", "-t7z", "-bd", "-bso0", "-bsp0", "-mx=5", "-ms=" + ("on" if solid == "Solid" else "off"),
                *options, target, *names, cwd=folder)
            reference_zip(folder, seven_zip_order(target), target + ".zip")
    for label, options in TAR.items():
        target = os.path.join(out, label + ".tar")
        run("tar", "-c", "-f", target, "--format=gnu", *options, *names, cwd=folder)
        order = run("tar", "-t", "-f", target).decode("utf-8").splitlines()
        reference_zip(folder, order, target + ".zip")

    # Not taken: encrypted 7z archives (the data; the data and the headers), a split one.
    run("7z", "a", "-t7z", "-bd", "-bso0", "-bsp0", "-psecret", os.path.join(out, "EncryptedData.7z"), *names,
        cwd=folder)
    run("7z", "a", "-t7z", "-bd", "-bso0", "-bsp0", "-psecret", "-mhe=on", os.path.join(out, "EncryptedHeaders.7z"),
        *names, cwd=folder)
    run("7z", "a", "-t7z", "-bd", "-bso0", "-bsp0", "-mx=0", "-v100k", os.path.join(out, "Split.7z"), *names,
        cwd=folder)
    # A tar archive with links and a special file, left out of the update.
    special = os.path.join(out, "special")
    os.makedirs(special)
    with open(os.path.join(special, "file.txt"), "wb") as f:
        f.write(b"a file\n")
    os.symlink("file.txt", os.path.join(special, "symlink.txt"))
    os.link(os.path.join(special, "file.txt"), os.path.join(special, "hardlink.txt"))
    os.mkfifo(os.path.join(special, "pipe"))
    run("tar", "-c", "-f", os.path.join(out, "Links.tar"), "file.txt", "hardlink.txt", "symlink.txt", "pipe",
        cwd=special)
    shutil.rmtree(special)

    # Names: one in Windows-1252, one that it lacks, and a tar archive of "." whose names start "./".
    names_folder = os.path.join(out, "names")
    os.makedirs(names_folder)
    for name in ("caf\u00e9.txt", "snow\u2603.txt"):
        with open(os.path.join(names_folder, name), "wb") as f:
            f.write(name.encode("utf-8"))
    run("7z", "a", "-t7z", "-bd", "-bso0", "-bsp0", os.path.join(out, "Cafe.7z"), "caf\u00e9.txt", cwd=names_folder)
    run("7z", "a", "-t7z", "-bd", "-bso0", "-bsp0", os.path.join(out, "Snowman.7z"), "snow\u2603.txt",
        cwd=names_folder)
    shutil.rmtree(names_folder)
    run("tar", "-c", "-z", "-f", os.path.join(out, "DotSlash.tgz"), ".", cwd=folder)

    # Damaged: a byte flipped in the middle of the compressed data, or the archive cut short.
    def damage(source, target, cut=None):
        with open(os.path.join(out, source), "rb") as f:
            data = bytearray(f.read())
        if cut is None:
            data[len(data) // 2] ^= 0x55
        else:
            data = data[: int(len(data) * cut)]
        with open(os.path.join(out, target), "wb") as f:
            f.write(data)

    damage("SevenZipLzma2Solid.7z", "DamagedSolid.7z")
    damage("SevenZipPpmdNonSolid.7z", "DamagedNonSolid.7z")
    damage("SevenZipLzma2Solid.7z", "Truncated.7z", cut=0.6)
    damage("TarGz.tar", "DamagedTarGz.tar")
    damage("TarXz.tar", "TruncatedTarXz.tar", cut=0.5)
    damage("TarBz2.tar", "DamagedTarBz2.tar")
    damage("TarZst.tar", "TruncatedTarZst.tar", cut=0.7)
    damage("Tar.tar", "TruncatedTar.tar", cut=0.5)

    rar = os.path.join(out, "rar")
    os.makedirs(rar)
    for source in glob.glob(os.path.join(libarchive_tests, "test_read_format_rar*.rar.uu")):
        uudecode(source, os.path.join(rar, os.path.basename(source)[: -len(".uu")]))
    damage("rar/test_read_format_rar5_solid.rar", "rar/TruncatedRar5Solid.rar", cut=0.6)
    damage("rar/test_read_format_rar_compress_best.rar", "rar/DamagedRar4.rar")

    with open(stamp, "w") as f:
        f.write(script)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the seed corpora of the archive fuzzers.

    tools/make-archive-seeds.py <qcapack program>

tests/fuzz/corpus/zip_archive/ gets small zips made with Python's zipfile:
stored and deflated entries, entries with data descriptors and an entry of
an unsupported method. tests/fuzz/corpus/packed_archive/ gets packed
archives made by the qcapack program (build it first), one unscrambled and
one with the password that tests/fuzz/packed_archive.cpp also uses.
"""

import io
import os
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")
SEED_PASSWORD = "fz"  # the password in tests/fuzz/packed_archive.cpp
STAMP = (1980, 1, 1, 0, 0, 0)  # fixed, so that the seeds do not change


class Unseekable(io.RawIOBase):
    """A write-only stream that cannot seek: zipfile then writes each
    entry's CRC and sizes in a data descriptor after its data."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def seekable(self):
        return False

    def write(self, chunk):
        self.data += chunk
        return len(chunk)


def entry(name, method):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = method
    return info


def write_zip(stream, entries):
    with zipfile.ZipFile(stream, "w") as archive:
        for name, method, content in entries:
            archive.writestr(entry(name, method), content)


def make_zips(folder):
    plain = [
        ("a.txt", zipfile.ZIP_STORED, b"stored"),
        ("dir/b.txt", zipfile.ZIP_DEFLATED, b"deflated " * 8),
        ("dir/", zipfile.ZIP_STORED, b""),
    ]
    with open(os.path.join(folder, "stored_deflated.zip"), "wb") as out:
        write_zip(out, plain)

    stream = Unseekable()
    write_zip(stream, [
        ("d1.txt", zipfile.ZIP_DEFLATED, b"descriptor " * 4),
        ("d2.txt", zipfile.ZIP_STORED, b"after"),
    ])
    with open(os.path.join(folder, "data_descriptor.zip"), "wb") as out:
        out.write(stream.data)

    with open(os.path.join(folder, "unsupported_method.zip"), "wb") as out:
        write_zip(out, [("x.bz2", zipfile.ZIP_BZIP2, b"bzip2"), ("y.txt", zipfile.ZIP_STORED, b"y")])


def make_packed(folder, qcapack):
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "assets")
        os.makedirs(os.path.join(source, "scenes"))
        files = {"scenes/Logos.qscn": b"<scene/>", "a.txt": b"alpha", "b.bin": bytes(range(8))}
        for name, content in files.items():
            with open(os.path.join(source, name), "wb") as out:
                out.write(content)
        for seed, password in (("plain.qca", ""), ("keyed.qca", SEED_PASSWORD)):
            subprocess.run([qcapack, "pack", source, os.path.join(folder, seed), "--password", password],
                           check=True, stdout=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    zips = os.path.join(CORPUS, "zip_archive")
    packed = os.path.join(CORPUS, "packed_archive")
    os.makedirs(zips, exist_ok=True)
    os.makedirs(packed, exist_ok=True)
    make_zips(zips)
    make_packed(packed, sys.argv[1])


if __name__ == "__main__":
    main()

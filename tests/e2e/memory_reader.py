"""Starts a program as its own child and reads that process's memory from outside, as
another program of the user could: every readable mapping of /proc/PID/maps through
/proc/PID/mem. Being the parent is what lets it read without root where Yama's ptrace
scope is 1; a process that made itself undumpable stays closed to it unless it runs as
root.

Usage: memory_reader.py --out FILE --err FILE -- PROGRAM [ARGS...]
Prints the program's process id, then answers lines on stdin:
  scan NAME=SECRET [NAME=SECRET...]
with one line per copy found, "hit NAME ENCODING ADDRESS MAPPING CONTEXT" (the context
shows the bytes around the copy with the secret itself left out), then "done COUNT
MEGABYTES". Each secret is looked for in UTF-8 and in UTF-16LE. End of input ends the
program."""

import argparse
import re
import subprocess
import sys

# Mappings larger than this are the sanitizers' shadow memory (terabytes reserved), never
# a copy of program data.
MAX_MAPPING = 1 << 32
CHUNK = 1 << 24


def mappings(pid):
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            fields = line.split(maxsplit=5)
            start, end = (int(x, 16) for x in fields[0].split("-"))
            name = fields[5].strip() if len(fields) > 5 else "[anonymous]"
            if "r" not in fields[1] or name == "[vvar]" or end - start > MAX_MAPPING:
                continue
            yield start, end, fields[1], name


def read_range(mem, start, end):
    """The readable bytes of [start, end), with unreadable pages as zeros."""
    try:
        mem.seek(start)
        return mem.read(end - start)
    except OSError:
        pages = []
        for page in range(start, end, 4096):
            try:
                mem.seek(page)
                pages.append(mem.read(min(4096, end - page)))
            except OSError:
                pages.append(bytes(min(4096, end - page)))
        return b"".join(pages)


def printable(data):
    return re.sub(rb"[^\x20-\x7e]", b".", data).decode("ascii")


def scan(pid, secrets):
    needles = []
    for name, value in secrets:
        needles.append((name, "utf-8", value.encode("utf-8")))
        needles.append((name, "utf-16le", value.encode("utf-16le")))
    longest = max(len(n[2]) for n in needles)
    hits = []
    total = 0
    with open("/proc/%d/mem" % pid, "rb", buffering=0) as mem:
        for start, end, perms, name in mappings(pid):
            total += end - start
            # Chunks that overlap by a needle's length, so no copy is cut in two.
            for chunk_start in range(start, end, CHUNK):
                chunk_end = min(end, chunk_start + CHUNK + longest)
                data = read_range(mem, chunk_start, chunk_end)
                for secret, encoding, needle in needles:
                    at = data.find(needle)
                    while at != -1:
                        if at < CHUNK:
                            before = printable(data[max(0, at - 64) : at])
                            after = printable(data[at + len(needle) : at + len(needle) + 32])
                            hits.append(
                                "hit %s %s 0x%x %s(%s+0x%x) %s<%s>%s"
                                % (secret, encoding, chunk_start + at, name, perms, chunk_start + at - start,
                                   before, secret, after))
                        at = data.find(needle, at + 1)
    return hits, total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--err", required=True)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    with open(args.out, "ab") as out, open(args.err, "ab") as err:
        program = subprocess.Popen(args.command, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
    print(program.pid, flush=True)
    try:
        for line in sys.stdin:
            words = line.split()
            if not words or words[0] != "scan":
                continue
            secrets = [tuple(word.split("=", 1)) for word in words[1:]]
            try:
                hits, total = scan(program.pid, secrets)
            except OSError as error:
                print("error %s" % error.strerror.replace(" ", "_"), flush=True)
                continue
            for hit in hits:
                print(hit, flush=True)
            print("done %d %d" % (len(hits), total >> 20), flush=True)
    finally:
        if program.poll() is None:
            program.terminate()
            try:
                program.wait(timeout=30)
            except subprocess.TimeoutExpired:
                program.kill()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Compiles the window's sources with the Windows compiler (syntax only).

Qt for Windows is not in Debian, so the Linux Qt headers stand in for it: the
commands of a Linux build (its compile_commands.json) with the compiler
swapped, which is enough to see that the Windows branches of our code
compile, with the same definitions and warnings as a real build.
Usage: compile_for_windows.py LINUX_BUILD COMPILER SOURCE_DIR...
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def windows_command(entry, compiler):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = [compiler, "-fsyntax-only"]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in ("-o", "-MT", "-MF"):
            skip = True
        elif arg not in ("-c", "-MD", "-fPIC"):
            out.append(arg)
    return out


def main():
    build, compiler, *dirs = sys.argv[1:]
    dirs = [os.path.realpath(d) + os.sep for d in dirs]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f)
                   if any(os.path.realpath(e["file"]).startswith(d) for d in dirs)]
    if not entries:
        sys.exit("no sources of %s in %s" % (", ".join(dirs), build))

    def run(entry):
        return entry["file"], subprocess.run(
            windows_command(entry, compiler), cwd=entry["directory"],
            capture_output=True, text=True)

    failed = False
    jobs = int(os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or os.cpu_count())
    with ThreadPoolExecutor(jobs) as pool:
        for name, result in pool.map(run, entries):
            if result.returncode != 0:
                failed = True
                sys.stderr.write(result.stdout + result.stderr)
                sys.stderr.write("%s does not compile for Windows\n" % name)
    if failed:
        sys.exit(1)
    print("%d sources compile for Windows (against the Linux Qt headers)"
          % len(entries))


main()

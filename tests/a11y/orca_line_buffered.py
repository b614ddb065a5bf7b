"""Starts Orca with its --debug-file written line by line, so that a test can read each
utterance as soon as Orca has produced it (Orca leaves the file block-buffered)."""

import builtins
import runpy
import sys

debug_file = sys.argv[sys.argv.index("--debug-file") + 1]
_open = builtins.open


def _open_line_buffered(file, mode="r", *args, **kwargs):
    if str(file) == debug_file and "w" in mode:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)


builtins.open = _open_line_buffered
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")

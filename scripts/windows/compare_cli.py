#!/usr/bin/env python3
"""Runs velquor-cli of the Linux build and velquor-cli.exe of the Windows build
under Wine on the sample data and checks that they print the same.

    compare_cli.py LINUX_BUILD WINDOWS_BUILD

The Linux side finds the sample install through the sample's Wine prefix
(LINUX_BUILD/sample-data/wine). The Windows side gets the same install at the
same place, C:\\Games\\Master of Orion 3 of the Wine prefix in $WINEPREFIX, and
the registry value that names it (sample_install.sh), so both find it through their own install-folder lookup and tree paths come out
alike. Native paths differ only in form (/.../drive_c/Games/... against
C:\\Games\\...); the Linux output's are mapped to the Windows form before the
comparison.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

INSTALL = "C:\\Games\\Master of Orion 3"
DATA = INSTALL + "\\GameDataSets"
COMMON = DATA + "\\Orion\\GameData\\Common"


def main():
    linux_build, windows_build = (os.path.abspath(p) for p in sys.argv[1:3])
    sample_prefix = os.path.join(linux_build, "sample-data", "wine")
    drive_c = os.path.join(sample_prefix, "drive_c")
    linux_cli = os.path.join(linux_build, "src", "cli", "velquor-cli")
    windows_cli = os.path.join(windows_build, "bin", "velquor-cli.exe")

    subprocess.run([os.path.join(os.path.dirname(__file__), "sample_install.sh"),
                    os.path.join(linux_build, "sample-data")], check=True)

    def native(path):  # a path below the sample install as Linux names it
        return os.path.join(drive_c, *path[3:].split("\\"))

    commands = [
        ["list", COMMON + "\\Data.mob"],
        ["list", COMMON + "\\Data.mob", "--json"],
        ["tables", COMMON + "\\Data\\Tables\\SHIPS.TXT"],
        ["tables", COMMON + "\\Data\\Tables\\SHIPS.TXT", "--json"],
        ["overrides"],
        ["overrides", "--json"],
        ["overrides", DATA],
        ["diff", COMMON + "\\Data\\Tables\\SHIPS.TXT"],
        ["diff", COMMON + "\\Data\\Text\\Intro.txt"],
        ["search", "Scout"],
        ["search", "s.*t", DATA, "--regex", "--ignore-case"],
        ["check"],
        ["check", "--json"],
        ["check", "--all"],
    ]
    home = tempfile.mkdtemp()
    linux_env = dict(os.environ, WINEPREFIX=sample_prefix, HOME=home, XDG_CONFIG_HOME=home)

    # Arguments that name a file or folder are native paths on each side;
    # diff takes the tree path, which is the same on both.
    failures = 0
    for command in commands:
        linux_args = [native(a) if command[0] != "diff" and a.startswith("C:\\") else a for a in command]
        linux = subprocess.run([linux_cli] + linux_args, capture_output=True, env=linux_env)
        windows = subprocess.run(["wine", windows_cli] + command, capture_output=True)
        got = windows.stdout.decode("utf-8")
        if "--json" in command:
            expected_value = mapped(json.loads(linux.stdout), drive_c)
            expected = json.dumps(expected_value, indent=1)
            same = expected_value == json.loads(got)
        else:
            expected = to_windows_form(linux.stdout.decode("utf-8"), drive_c)
            same = expected == got
        same = same and linux.returncode == windows.returncode
        print(("same    " if same else "DIFFERS ") + " ".join(command) + f"  ({len(got.splitlines())} lines)")
        if not same:
            failures += 1
            print(f"  exit status: Linux {linux.returncode}, Windows {windows.returncode}")
            print("  Linux (mapped):\n" + indent(expected) + "\n  Windows:\n" + indent(got))
            print("  Windows standard error:\n" + indent(windows.stderr.decode("utf-8", "replace")))
        elif not got.strip() and command[0] != "check":
            failures += 1
            print("  printed nothing: the sample data should give output here")
    shutil.rmtree(home, ignore_errors=True)
    print(f"{len(commands) - failures} passed, {failures} failed")
    return 1 if failures else 0


def to_windows_form(text, drive_c):
    """The Linux output with each native path below drive_c in its Windows form."""
    plain = re.compile(re.escape(drive_c) + r"(/[^\t\n]*)?")
    return plain.sub(lambda m: "C:" + (m.group(1) or "\\").replace("/", "\\"), text)


def mapped(value, drive_c):
    """A JSON value with every string in it mapped as to_windows_form does."""
    if isinstance(value, str):
        return to_windows_form(value, drive_c)
    if isinstance(value, list):
        return [mapped(item, drive_c) for item in value]
    if isinstance(value, dict):
        return {key: mapped(item, drive_c) for key, item in value.items()}
    return value


def indent(text):
    return "\n".join("    " + line for line in text.splitlines()[:40])


if __name__ == "__main__":
    sys.exit(main())

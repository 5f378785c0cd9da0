#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""The Windows installer under Wine. Lays out a deployed tree from the
cross-compiled velmora.exe and the stand-in engine, with stand-ins for what
only a Windows build makes (app.so, the Qt DLLs and plugins windeployqt
gathers), makes the installer with packaging/windows/MakeInstaller.cmake and
Debian's makensis, then in a fresh Wine prefix: installs it silently, finds
every file in place, the Start-menu shortcut pointing at velmora.exe and the
uninstall entry, runs the installed velmora.exe against the stand-in engine,
uninstalls silently and finds nothing left.

    installer-test.py SOURCE_DIR CROSS_BIN_DIR WORK_DIR"""
import os, shutil, subprocess, sys

SOURCE, CROSS_BIN, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
INSTALL = r"C:\Program Files\Velmora"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
# Stand-ins for what a Windows build adds beside velmora.exe.
STAND_INS = ["data/app.so", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Network.dll", "Qt6Qml.dll", "Qt6Quick.dll",
             "platforms/qwindows.dll", "imageformats/qsvg.dll", "qml/QtQuick/Controls/qmldir", "icudtl.dat"]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    stage, prefix = os.path.join(WORK, "stage"), os.path.join(WORK, "prefix")
    os.makedirs(os.path.join(stage, "data", "assets"))
    for name in ["velmora.exe", "velmora_engine.dll"]:
        shutil.copy(os.path.join(CROSS_BIN, name), stage)
    for name in STAND_INS:
        os.makedirs(os.path.dirname(os.path.join(stage, name)), exist_ok=True)
        with open(os.path.join(stage, name), "w") as f:
            f.write("stand-in for " + name + "\n")
    setup = os.path.join(WORK, "velmora-setup.exe")
    subprocess.run(["cmake", f"-DSOURCE={stage}", f"-DOUTPUT={setup}",
                    "-P", os.path.join(SOURCE, "packaging/windows/MakeInstaller.cmake")], check=True, capture_output=True)

    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    env = dict(os.environ, WINEPREFIX=prefix, DISPLAY=display, WINEDEBUG="-all", LANG="C.UTF-8",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("VELMORA_TEST_LOG", None)
    server = subprocess.Popen(["wineserver", "--foreground", "--persistent"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wine(*args, extra=None):
        return subprocess.run(["wine", *args], env=dict(env, **(extra or {})), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600).returncode

    def settle():  # until every Wine process of the prefix (but the server) ended
        subprocess.run(["wineserver", "-w"], env=env, timeout=600)

    try:
        check(wine("wineboot", "--init") == 0, "a fresh Wine prefix")
        settle()
        check(wine(setup, "/S") == 0, "the silent install ends with status 0")
        settle()
        root = os.path.join(prefix, "drive_c", "Program Files", "Velmora")
        for dirpath, _, names in os.walk(stage):
            for name in names:
                relative = os.path.relpath(os.path.join(dirpath, name), stage)
                installed = os.path.join(root, relative)
                same = os.path.exists(installed) and open(installed, "rb").read() == open(os.path.join(dirpath, name), "rb").read()
                check(same, "installed: " + relative)
        check(os.path.isdir(os.path.join(root, "data", "assets")), "installed: data/assets/")
        check(os.path.exists(os.path.join(root, "uninstall.exe")), "installed: uninstall.exe")
        shortcut = os.path.join(prefix, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Velmora.lnk")
        target = (INSTALL + r"\velmora.exe")
        link = open(shortcut, "rb").read() if os.path.exists(shortcut) else b""
        check(target.encode() in link or target.encode("utf-16-le") in link, "the Start-menu shortcut points at " + target)
        check(wine("reg", "query", UNINSTALL_KEY, "/v", "UninstallString") == 0, "the uninstall entry is registered")

        # The installed host starts with the installed engine and closes cleanly.
        log = os.path.join(WORK, "host.log")
        status = wine(INSTALL + r"\velmora.exe", extra={"VELMORA_TEST_LOG": "Z:" + log.replace("/", "\\"),
                                                       "VELMORA_TEST_ACTIONS": "close"})
        lines = open(log, encoding="utf-8", errors="replace").read().splitlines() if os.path.exists(log) else []
        check(status == 0 and any(line.startswith("exit") for line in lines),
              f"the installed velmora.exe runs against the engine beside it (status {status}, {len(lines)} log lines)")
        settle()

        check(wine(INSTALL + r"\uninstall.exe", "/S") == 0, "the silent uninstall ends with status 0")
        settle()  # the uninstaller runs on from a copy of itself
        check(not os.path.exists(root), "nothing left in " + INSTALL)
        check(not os.path.exists(shortcut), "no shortcut left")
        check(wine("reg", "query", UNINSTALL_KEY) != 0, "no uninstall entry left")
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        server.wait(timeout=60)
        xvfb.terminate()
        xvfb.wait(timeout=30)
    if not failures:
        shutil.rmtree(WORK, ignore_errors=True)
    print("installer-test.py: " + ("every check passed" if not failures else f"{len(failures)} checks failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

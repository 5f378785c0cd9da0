#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""The client's own test suites, cross-built for Windows, run under Wine.

Runs every named tst_*.exe of a Windows build with tests (Qt's DLLs from the
SDK on WINEPATH, icu.dll as the prefix's system library, the offscreen
platform chosen inside Windows by a .bat) in one fresh Windows 10 prefix, a
few at a time, and reports each suite's QtTest totals.

    run-suites.py BUILD WORK SUITE...

The suites that need a Linux-only part (the engine and host tests, the
accessibility tree over AT-SPI, the service) are not among those named."""
import concurrent.futures, os, re, shutil, subprocess, sys, time

BUILD, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SUITES = sys.argv[3:]
QT = "/opt/velmora-winsdk/qt"


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    prefix = os.path.join(WORK, "prefix")
    gcc = subprocess.run(["x86_64-w64-mingw32-g++-posix", "-print-file-name=libstdc++-6.dll"],
                         capture_output=True, text=True).stdout.strip()
    pthread = subprocess.run(["x86_64-w64-mingw32-g++-posix", "-print-file-name=libwinpthread-1.dll"],
                             capture_output=True, text=True).stdout.strip()
    dll_dirs = [QT + "/bin", os.path.dirname(gcc), os.path.realpath(os.path.dirname(pthread)), BUILD]
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    env = dict(os.environ, WINEPREFIX=prefix, DISPLAY=display, WINEDEBUG="-all", LANG="C.UTF-8",
               WINEDLLOVERRIDES="mscoree,mshtml=", WINEPATH=";".join(windows_path(d) for d in dll_dirs))
    server = subprocess.Popen(["wineserver", "--foreground", "--persistent"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    results = {}
    try:
        subprocess.run(["wine", "wineboot", "--init"], env=env, capture_output=True, timeout=600)
        subprocess.run(["wineserver", "-w"], env=env, timeout=600)
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", "win10", "/f"],
                       env=env, capture_output=True, timeout=600)
        shutil.copy("/opt/velmora-winsdk/deps/bin/icu.dll", os.path.join(prefix, "drive_c", "windows", "system32"))

        def run(suite):
            bat = os.path.join(prefix, "drive_c", f"run-{suite}.bat")
            with open(bat, "w", newline="\r\n") as f:
                f.write(f"@echo off\nset QT_QPA_PLATFORM=offscreen\ncd /d {windows_path(BUILD)}\n"
                        f"{suite}.exe -o C:\\{suite}.txt,txt\nexit /b %ERRORLEVEL%\n")
            started = time.monotonic()
            try:
                status = subprocess.run(["wine", "cmd", "/c", f"C:\\run-{suite}.bat"], env=env,
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=900).returncode
            except subprocess.TimeoutExpired:
                status = "timeout"
            took = time.monotonic() - started
            out_file = os.path.join(prefix, "drive_c", f"{suite}.txt")
            text = open(out_file, encoding="utf-8", errors="replace").read() if os.path.exists(out_file) else ""
            shutil.copy(out_file, WORK) if os.path.exists(out_file) else None
            totals = re.search(r"Totals: .*", text)
            return suite, status, took, totals.group(0) if totals else "no totals", text

        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            for suite, status, took, totals, text in pool.map(run, SUITES):
                results[suite] = status
                print(f"{'ok  ' if status == 0 else 'FAIL'} {suite}: {totals} ({took:.0f} s)", flush=True)
                if status != 0:
                    for line in text.splitlines():
                        if line.startswith(("FAIL!", "   Loc:")) or "QFATAL" in line:
                            print("      " + line, flush=True)
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        server.wait(timeout=60)
        xvfb.terminate()
        xvfb.wait(timeout=30)
    failed = [s for s, status in results.items() if status != 0]
    print("run-suites.py: " + ("every suite passed" if not failed else "failed: " + " ".join(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""The whole Windows client under Wine, installed by its installer.

In a fresh Wine prefix (Windows 10; a fontconfig that sees none of the host's
fonts; ICU as the system's icu.dll; the test certificate authority in the
local machine's Root store, where schannel looks): installs velmora-setup.exe
silently, starts the installed velmora.exe against velmora-server on
loopback, waits for the sign-in screen to be drawn and saves it, types a user
name and password into it, and waits for the ledger to be drawn after the
sign-in over TLS (schannel) and saves that. The Linux client's sign-in screen
is drawn on the same display for comparison. Screens are kept in WORK.

    wine-client-test.py SOURCE_DIR WINDOWS_BUILD LINUX_BUILD WORK PORT [BARE_EXE RUNS]

With BARE_EXE (tests/client_windows/bare_window built with the same SDK) it
then measures, RUNS times each and alternating, the start of the installed
client and of that bare Qt Quick window: from the start of the program to its
window showing its first drawn frame (figures, not a check).

Under Wine Qt Quick draws the view, a child window of the host's, only with
the software renderer, which a .bat chooses inside Windows (Wine passes no
QT_* variable from outside)."""
import ctypes, json, os, shutil, ssl, subprocess, sys, time, urllib.request, zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xgrab  # noqa: E402

SOURCE, WIN_BUILD, LINUX_BUILD, WORK = (os.path.abspath(a) for a in sys.argv[1:5])
PORT = int(sys.argv[5])
BARE = os.path.abspath(sys.argv[6]) if len(sys.argv) > 7 else None
RUNS = int(sys.argv[7]) if len(sys.argv) > 7 else 0
ORIGIN = f"https://localhost:{PORT}"
INSTALL = r"C:\Program Files\Velmora"
USER, NEW_PASSWORD = "karim", "wine-ledger-2027"
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_for(what, probe, seconds=180):
    """Polls probe() until it returns something true; the deadline only ends a hang."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.25)
    raise SystemExit(f"wine-client-test: gave up waiting for {what}")


def window_rect(display, title):
    """The client area of the top-level X window titled exactly `title` once it is viewable."""
    out = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("0x") and f'"{title}":' in line:
            info = subprocess.run(["xwininfo", "-display", display, "-id", line.split()[0]],
                                  capture_output=True, text=True).stdout
            if "IsViewable" not in info:
                continue
            values = {}
            for row in info.splitlines():
                if ":" in row:
                    key, _, value = row.strip().partition(":")
                    values[key] = value.strip()
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]))
    return None


def crop(display, rect):
    width, height, data = xgrab.grab(display)
    x, y, w, h = rect
    stride = width * 3 + 1
    rows = [b"\0" + data[(y + r) * stride + 1 + x * 3:(y + r) * stride + 1 + (x + w) * 3] for r in range(h)]
    return w, h, b"".join(rows)


def colours(image):
    w, h, data = image
    stride = w * 3 + 1
    return len({data[r * stride + 1 + c * 3:r * stride + 4 + c * 3] for r in range(0, h, 4) for c in range(0, w, 4)})


def settled(display, title, previous):
    """The window's picture once it has many colours and two grabs in a row agree."""
    rect = window_rect(display, title)
    if not rect:
        return None
    image = crop(display, rect)
    if colours(image) < 8:
        return None
    if previous and previous[0] == image:
        return image
    previous[:] = [image]
    return None


def save(image, name):
    path = os.path.join(WORK, name)
    with open(path, "wb") as f:
        f.write(xgrab.png(*image))
    return path


def grey(image):
    w, h, data = image
    stride = w * 3 + 1
    return [[sum(data[r * stride + 1 + c * 3:r * stride + 4 + c * 3]) // 3 for c in range(w)] for r in range(h)]


def difference(a, b, box=(400, 320), reach=16):
    """Mean grey-level difference (0-255) of the middle of two pictures of one
    screen, at the best of small shifts: the sign-in card sits in the middle
    of windows whose client areas differ by a few pixels between the systems."""
    ga, gb = grey(a), grey(b)
    wa, ha, wb, hb = a[0], a[1], b[0], b[1]
    bw, bh = box
    ax, ay = (wa - bw) // 2, (ha - bh) // 2
    best = 255.0
    for dy in range(-reach, reach + 1, 2):
        for dx in range(-reach, reach + 1, 2):
            bx, by = (wb - bw) // 2 + dx, (hb - bh) // 2 + dy
            if bx < 0 or by < 0 or bx + bw > wb or by + bh > hb:
                continue
            total, count = 0, 0
            for r in range(0, bh, 3):
                ra, rb = ga[ay + r], gb[by + r]
                for c in range(0, bw, 3):
                    total += abs(ra[ax + c] - rb[bx + c])
                    count += 1
            best = min(best, total / count)
    return best


def changed(a, b):
    """Whether two grabs of one window differ anywhere."""
    return a[:2] != b[:2] or a[2] != b[2]


class Keyboard:
    """Types text into the focused window through the XTEST extension."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.t = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(display.encode())

    def key(self, name):
        code = self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(name.encode()))
        self.t.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.t.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x.XFlush(self.d)

    def type(self, text):
        names = {"-": "minus", ".": "period", "_": "underscore"}
        for ch in text:
            self.key(names.get(ch, ch))


def api(path, body, token=None):
    context = ssl.create_default_context(cafile=os.path.join(WORK, "tls", "ca.pem"))
    request = urllib.request.Request(ORIGIN + "/velmora/api/" + path, data=json.dumps(body).encode(),
                                     headers={"Content-Type": "application/json", "Origin": ORIGIN})
    if token:
        request.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(request, context=context, timeout=30) as reply:
        text = reply.read()
    return json.loads(text) if text else {}


def measure_startup(wine, display, prefix, root):
    shutil.copy(BARE, os.path.join(root, "bare_window.exe"))
    times = {"velmora.exe": [], "bare_window.exe": []}
    titles = {"velmora.exe": "Velmora", "bare_window.exe": "Bare"}
    env = dict(os.environ, WINEPREFIX=prefix, DISPLAY=display, WINEDEBUG="-all", LANG="C.UTF-8",
               FONTCONFIG_FILE=os.path.join(WORK, "fonts.conf"), WINEDLLOVERRIDES="mscoree,mshtml=")
    for run in range(RUNS):
        for exe in times:
            bat = os.path.join(prefix, "drive_c", "start-" + exe + ".bat")
            with open(bat, "w", newline="\r\n") as f:
                f.write(f'@echo off\nset QT_QUICK_BACKEND=software\n"{INSTALL}\\{exe}"\n')
            started = time.monotonic()
            process = subprocess.Popen(["wine", "cmd", "/c", "C:\\start-" + exe + ".bat"], env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

            def drawn():
                rect = window_rect(display, titles[exe])
                return rect and colours(crop(display, rect)) >= 8
            wait_for(exe + " drawn", drawn)
            times[exe].append(time.monotonic() - started)
            wine("taskkill", "/F", "/IM", exe)
            wait_for(exe + " to end", lambda: not window_rect(display, titles[exe]))
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()  # the cmd around a killed program may linger
                process.wait()
    for exe, values in times.items():
        values.sort()
        print(f"wine-client-test: start-up of {exe} under Wine, start to first frame on screen, {RUNS} runs: "
              f"median {values[len(values) // 2]:.2f} s, min {values[0]:.2f} s, max {values[-1]:.2f} s", flush=True)


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    started = time.monotonic()
    prefix = os.path.join(WORK, "prefix")
    setup = os.path.join(WIN_BUILD, "velmora-setup.exe")
    icu = "/opt/velmora-winsdk/deps/bin/icu.dll"

    # The certificate authority, and the tool that trusts it inside Windows.
    subprocess.run([os.path.join(SOURCE, "scripts", "server-make-certs"), os.path.join(WORK, "tls")], check=True)
    ca_der = os.path.join(WORK, "tls", "ca.der")
    subprocess.run(["openssl", "x509", "-in", os.path.join(WORK, "tls", "ca.pem"), "-outform", "DER",
                    "-out", ca_der], check=True)
    add_ca = os.path.join(WORK, "add_root_ca.exe")
    subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-municode", "-O2", "-Wall", "-Wextra", "-Werror", "-o", add_ca,
                    os.path.join(SOURCE, "tests", "client_windows", "add_root_ca.c"), "-lcrypt32"], check=True)

    # A fontconfig that knows no font directory: Windows programs see only
    # the fonts Wine brings and what the client loads itself.
    fonts_conf = os.path.join(WORK, "fonts.conf")
    with open(fonts_conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                f'<fontconfig><cachedir>{WORK}/fontconfig-cache</cachedir></fontconfig>\n')

    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    env = dict(os.environ, WINEPREFIX=prefix, DISPLAY=display, WINEDEBUG="-all", LANG="C.UTF-8",
               FONTCONFIG_FILE=fonts_conf, WINEDLLOVERRIDES="mscoree,mshtml=")
    wineserver = subprocess.Popen(["wineserver", "--foreground", "--persistent"], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    service = None
    client = None

    def wine(*args):
        return subprocess.run(["wine", *args], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=600).returncode

    def settle():
        subprocess.run(["wineserver", "-w"], env=env, timeout=600)

    try:
        check(wine("wineboot", "--init") == 0, "a fresh Wine prefix")
        settle()
        check(wine("reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", "win10", "/f") == 0,
              "the prefix reports Windows 10")
        check(wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f") == 0,
              "Wine draws the window frames itself (no window manager)")
        shutil.copy(icu, os.path.join(prefix, "drive_c", "windows", "system32", "icu.dll"))
        check(wine(add_ca, "Z:" + ca_der.replace("/", "\\")) == 0, "the test authority is in the Root store")
        settle()
        print(f"wine-client-test: the prefix took {time.monotonic() - started:.0f} s", flush=True)

        t = time.monotonic()
        check(wine(setup, "/S") == 0, "the silent install ends with status 0")
        settle()
        root = os.path.join(prefix, "drive_c", "Program Files", "Velmora")
        for name in ["velmora.exe", "velmora_engine.dll", "data/app.so", "Qt6Quick.dll", "platforms/qwindows.dll",
                     "tls/qschannelbackend.dll", "qml/QtQuick/qmldir", "data/fonts/NotoSansBengali-Regular.ttf",
                     "qt.conf"]:
            check(os.path.exists(os.path.join(root, name)), "installed: " + name)
        print(f"wine-client-test: the install took {time.monotonic() - t:.0f} s", flush=True)

        # The service with the demo book; the accountant's temporary password
        # is replaced first, so that the sign-in leads to the ledger.
        book = os.path.join(WORK, "book.sqlite")
        seeded = subprocess.run([os.path.join(LINUX_BUILD, "server", "velmora-demo-seed"), "--db", "sqlite:" + book],
                                capture_output=True, text=True, check=True).stdout
        temporary = next(line.split()[2] for line in seeded.splitlines() if line.split()[1:2] == [USER])
        service = subprocess.Popen([os.path.join(LINUX_BUILD, "server", "velmora-server"),
                                    "--listen", f"127.0.0.1:{PORT}", "--cert", os.path.join(WORK, "tls", "server.pem"),
                                    "--key", os.path.join(WORK, "tls", "server-key.pem"), "--origin", ORIGIN,
                                    "--db", "sqlite:" + book], stderr=open(os.path.join(WORK, "server.log"), "w"))

        def service_up():
            try:
                return api("login", {"username": USER, "password": temporary})
            except OSError:
                return None
        token = wait_for("the service", service_up, 60)["token"]
        api("change-password", {"currentPassword": temporary, "newPassword": NEW_PASSWORD}, token)

        # The Linux client's rendering of the same screen, on the same display.
        linux_env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QSG_RENDER_LOOP="basic",
                         LIBGL_ALWAYS_SOFTWARE="1", QT_QUICK_BACKEND="software")
        linux = subprocess.Popen([os.path.join(LINUX_BUILD, "host", "linux", "velmora")], env=linux_env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            linux_held = []
            linux_image = wait_for("the Linux client's sign-in screen",
                                   lambda: settled(display, "Velmora", linux_held), 120)
            save(linux_image, "linux-sign-in.png")
        finally:
            linux.terminate()
            linux.wait(timeout=30)
        # The installed client, with Qt Quick's software renderer chosen inside Windows.
        bat = os.path.join(prefix, "drive_c", "velmora-wine.bat")
        with open(bat, "w", newline="\r\n") as f:
            f.write("@echo off\nset QT_QUICK_BACKEND=software\n"
                    f'"{INSTALL}\\velmora.exe" 2> C:\\velmora-stderr.txt\n')
        t = time.monotonic()
        client = subprocess.Popen(["wine", "cmd", "/c", r"C:\velmora-wine.bat"], env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        held = []
        sign_in = wait_for("the sign-in screen", lambda: settled(display, "Velmora", held))
        print(f"wine-client-test: start to sign-in screen drawn took {time.monotonic() - t:.1f} s", flush=True)
        save(sign_in, "windows-sign-in.png")
        check(colours(sign_in) >= 8, "the installed client draws its sign-in screen")

        diff = difference(sign_in, linux_image)
        print(f"wine-client-test: sign-in screens {sign_in[0]}x{sign_in[1]} (Windows) and "
              f"{linux_image[0]}x{linux_image[1]} (Linux): the middle differs by {diff:.1f} of 255", flush=True)
        check(diff < 5, "the Windows sign-in screen matches the Linux one (Bengali shaped alike)")

        # Sign in: the user-name field has the focus.
        keyboard = Keyboard(display)
        wait_for("the Windows client's window again", lambda: window_rect(display, "Velmora"))
        server_log = os.path.join(WORK, "server.log")
        served_before = len(open(server_log).read().splitlines())
        keyboard.type(USER)
        keyboard.key("Tab")
        keyboard.type(NEW_PASSWORD)
        keyboard.key("Return")
        t = time.monotonic()

        # The service's log says when the client has signed in and fetched
        # the book; the picture is taken once it has settled after that.
        def served(line_start):
            lines = open(server_log).read().splitlines()[served_before:]
            return any(line.startswith(line_start) for line in lines)
        wait_for("the client's sign-in", lambda: served("127.0.0.1 POST /velmora/api/login 200"))
        wait_for("the client's fetch of the book", lambda: served("127.0.0.1 GET /velmora/api/entries 200"))
        check(True, "the client signed in over schannel and fetched the book")
        after = []

        def ledger():
            image = settled(display, "Velmora", after)
            return image if image and changed(image, sign_in) else None
        ledger_image = wait_for("the ledger", ledger)
        print(f"wine-client-test: sign-in to ledger drawn took {time.monotonic() - t:.1f} s", flush=True)
        save(ledger_image, "windows-ledger.png")
        check(changed(ledger_image, sign_in), "the client drew the ledger (windows-ledger.png)")
        if RUNS:
            wine("taskkill", "/F", "/IM", "velmora.exe")
            wait_for("the client to end", lambda: not window_rect(display, "Velmora"))
            measure_startup(wine, display, prefix, root)
    finally:
        if client:
            subprocess.run(["wineserver", "-k"], env=env)
            client.wait(timeout=60)
        else:
            subprocess.run(["wineserver", "-k"], env=env)
        wineserver.wait(timeout=60)
        if service:
            service.terminate()
            service.wait(timeout=30)
        xvfb.terminate()
        xvfb.wait(timeout=30)
    print(f"wine-client-test: all of it took {time.monotonic() - started:.0f} s; the screens are in {WORK}")
    print("wine-client-test: " + ("every check passed" if not failures else f"{len(failures)} checks failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

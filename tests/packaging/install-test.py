#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""Installs the Debian packages on this machine (as root), checks what they
lay out, starts the packaged service with its unit's command line and the
shipped settings file, waits for its readiness notice, signs in, reloads and
stops it, starts the client from its desktop entry, then purges both
packages and checks that nothing is left behind.

    install-test.py PACKAGE_DIR [SCRATCH_DIR]

Without systemd as PID 1 the unit is run by hand: its ExecStart= with the
EnvironmentFile= expanded, as its User=, in its WorkingDirectory=, with a
notify socket of our own standing in for systemd's."""
import glob, grp, json, os, pwd, re, shlex, signal, socket, ssl, stat, subprocess, sys, tempfile, time, urllib.request

UNIT = "/lib/systemd/system/velmora-server.service"
ENV_FILE = "/etc/velmora/velmora-server.env"
LEFT_BEHIND = ["/usr/bin/velmora-server", UNIT, "/etc/velmora", "/var/lib/velmora", "/usr/lib/velmora",
               "/usr/bin/velmora", "/usr/share/applications/velmora.desktop",
               "/usr/share/icons/hicolor/scalable/apps/velmora.svg", "/usr/share/doc/velmora-server",
               "/usr/share/doc/velmora"]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def run(*args, **kw):
    return subprocess.run(args, check=True, text=True, capture_output=True, **kw).stdout


def installed(package):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], text=True, capture_output=True)
    return "install ok installed" in r.stdout


def mode_owner(path):
    st = os.stat(path)
    return stat.S_IMODE(st.st_mode), pwd.getpwuid(st.st_uid).pw_name, grp.getgrgid(st.st_gid).gr_name


def unit_setting(text, key):
    return [m.group(1).strip() for m in re.finditer(rf"^{key}=(.*)$", text, re.M)]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def https(port, path, ca, body=None, origin=None):
    context = ssl.create_default_context(cafile=ca)
    request = urllib.request.Request(f"https://localhost:{port}{path}", data=body, method="POST" if body else "GET")
    request.add_header("Accept", "application/json")
    if body:
        request.add_header("Content-Type", "application/json")
        request.add_header("Origin", origin)
    try:
        with urllib.request.urlopen(request, context=context, timeout=60) as reply:
            return reply.status, json.loads(reply.read() or b"null")
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"null")


def notices(sock, wanted, seconds=120):
    """Reads sd_notify datagrams until one holds `wanted`; returns them all."""
    seen = []
    sock.settimeout(seconds)
    while True:
        try:
            message = sock.recv(4096).decode()
        except socket.timeout:
            return seen
        seen.append(message)
        if wanted in message.split("\n"):
            return seen


def serve(scratch, source):
    unit = open(UNIT).read()
    check(unit_setting(unit, "Type") == ["notify"], "the unit is Type=notify")
    check(unit_setting(unit, "User") == ["velmora"], "the unit runs as user velmora")
    check(unit_setting(unit, "EnvironmentFile") == [ENV_FILE], "the unit reads " + ENV_FILE)
    if subprocess.run(["which", "systemd-analyze"], capture_output=True).returncode == 0:
        verify = subprocess.run(["systemd-analyze", "verify", UNIT], text=True, capture_output=True)
        check(verify.returncode == 0 and not verify.stderr.strip(), "systemd-analyze verify: " + (verify.stderr.strip() or "clean"))
        security = subprocess.run(["systemd-analyze", "security", "--offline=yes", UNIT], text=True, capture_output=True)
        score = re.search(r"Overall exposure level for \S+: (.*)", security.stdout)
        print("     systemd-analyze security: " + (score.group(1) if score else security.stderr.strip()), flush=True)

    # What the operator adds: a certificate and a first administrator.
    subprocess.run([os.path.join(source, "scripts/server-make-certs"), scratch], check=True, capture_output=True)
    settings = dict(line.split("=", 1) for line in open(ENV_FILE).read().splitlines()
                    if line.strip() and not line.startswith("#"))
    for name, target in (("server.pem", settings["VELMORA_CERT"]), ("server-key.pem", settings["VELMORA_KEY"])):
        run("install", "-m", "0640", "-o", "root", "-g", "velmora", os.path.join(scratch, name), target)
    password = "a first password for anika"
    with open("/etc/velmora/first-password", "w") as f:
        f.write(password + "\n")
    run("chown", "root:velmora", "/etc/velmora/first-password")
    os.chmod("/etc/velmora/first-password", 0o640)
    port = free_port()
    origin = f"https://localhost:{port}"
    env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8"}
    env.update(settings)
    # Loopback on a free port instead of the shipped 0.0.0.0:8443, so that the
    # test never meets another service; everything else as shipped.
    env["VELMORA_LISTEN"] = f"127.0.0.1:{port}"
    env["VELMORA_ORIGIN"] = origin
    env["VELMORA_OPTIONS"] = "--bootstrap-admin anika --bootstrap-password-file /etc/velmora/first-password"

    # systemd's expansion: ${NAME} is one word, $NAME is split at white space.
    command = []
    for word in shlex.split(unit_setting(unit, "ExecStart")[0]):
        m = re.fullmatch(r"\$\{(\w+)\}|\$(\w+)", word)
        if m and m.group(1):
            command.append(env[m.group(1)])
        elif m:
            command.extend(env[m.group(2)].split())
        else:
            command.append(word)
    check(command[0] == "/usr/bin/velmora-server", "ExecStart runs /usr/bin/velmora-server")

    notify_dir = tempfile.mkdtemp(dir=scratch)
    os.chmod(scratch, 0o755)
    os.chmod(notify_dir, 0o777)
    notify_path = os.path.join(notify_dir, "notify")
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    sock.bind(notify_path)
    os.chmod(notify_path, 0o777)
    env["NOTIFY_SOCKET"] = notify_path
    workdir = unit_setting(unit, "WorkingDirectory")[0]
    user = pwd.getpwnam("velmora")

    def as_the_unit():  # User=, Group=, UMask=; signals then reach the service itself
        os.setgroups([])
        os.setgid(user.pw_gid)
        os.setuid(user.pw_uid)
        os.umask(0o077)

    service = subprocess.Popen(command, env=env, cwd=workdir, preexec_fn=as_the_unit, stderr=subprocess.PIPE, text=True)
    try:
        seen = notices(sock, "READY=1")
        check(any("READY=1" in m for m in seen), "the service told its readiness: " + repr(seen[-1:] or "nothing"))
        check(https(port, "/velmora/health", settings["VELMORA_CERT"] and os.path.join(scratch, "ca.pem"))
              == (200, {"ok": True, "seals_intact": True}), "GET /velmora/health answers 200")
        status, reply = https(port, "/velmora/api/login", os.path.join(scratch, "ca.pem"),
                              json.dumps({"username": "anika", "password": password}).encode(), origin)
        check(status == 200 and reply.get("mustChangePassword") is True and reply.get("token"),
              f"anika signs in with the first password ({status})")
        book = settings["VELMORA_DB"].removeprefix("sqlite:")
        check(mode_owner(book) == (0o600, "velmora", "velmora"), "the book is private to velmora: " + str(mode_owner(book)))
        service.send_signal(signal.SIGHUP)  # what ExecReload= sends
        seen = notices(sock, "READY=1")
        check(any("RELOADING=1" in m for m in seen) and "READY=1" in seen[-1], "a reload is announced and ends ready")
        service.send_signal(signal.SIGTERM)
        seen = notices(sock, "STOPPING=1")
        check(any("STOPPING=1" in m for m in seen), "a stop is announced")
        check(service.wait(timeout=120) == 0, "the service stops with status 0")
    finally:
        if service.poll() is None:
            service.kill()
            service.wait()
        log = service.stderr.read()
        sock.close()
    if failures:
        print(log)
    # The operator's own files go before the purge, as the book would be moved away.
    for path in [book, book + "-wal", book + "-shm", "/etc/velmora/first-password",
                 settings["VELMORA_CERT"], settings["VELMORA_KEY"]]:
        if os.path.exists(path):
            os.remove(path)


def client():
    check(os.path.realpath("/usr/bin/velmora") == "/usr/lib/velmora/velmora", "/usr/bin/velmora leads to /usr/lib/velmora")
    for binary in ["/usr/lib/velmora/velmora", "/usr/lib/velmora/data/app.so"]:
        check(os.path.exists(binary) and "not found" not in run("ldd", binary), binary + " finds every library")
    entry = open("/usr/share/applications/velmora.desktop").read()
    exec_line = unit_setting(entry, "Exec")[0].split()[0]
    check(subprocess.run(["which", exec_line], capture_output=True).returncode == 0, "the desktop entry's Exec is on PATH")
    check(os.path.exists("/usr/share/icons/hicolor/scalable/apps/%s.svg" % unit_setting(entry, "Icon")[0]), "its icon is installed")
    # Started as the desktop would start it; a client that cannot load its
    # module or its screens ends at once with a failure.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    started = subprocess.Popen([exec_line], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        ended = started.wait(timeout=5)
        check(False, f"the client started from the desktop entry ended at once ({ended}): {started.stderr.read()[-2000:]}")
    except subprocess.TimeoutExpired:
        check(True, "the client starts from the desktop entry")
        started.terminate()
        started.wait()


def main():
    if os.geteuid() != 0:
        print("install-test.py: run as root (it installs packages into this system)")
        return 2
    packages = sys.argv[1]
    source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    server_deb = glob.glob(os.path.join(packages, "velmora-server_*.deb"))
    client_deb = glob.glob(os.path.join(packages, "velmora_*.deb"))
    if installed("velmora-server") or installed("velmora") or subprocess.run(["getent", "passwd", "velmora"], capture_output=True).returncode == 0:
        print("install-test.py: velmora is installed on this machine already; not touching it")
        return 2
    check(len(server_deb) == 1, "one velmora-server package")
    if failures:
        return 1
    scratch = tempfile.mkdtemp(prefix="velmora-install-")
    try:
        run("dpkg", "-i", *server_deb, *client_deb)
        user = pwd.getpwnam("velmora")
        check(user.pw_dir == "/var/lib/velmora" and user.pw_uid < 1000, "a system user velmora")
        check(mode_owner("/var/lib/velmora") == (0o700, "velmora", "velmora"), "/var/lib/velmora is 0700 velmora")
        check(mode_owner("/etc/velmora") == (0o750, "root", "velmora"), "/etc/velmora is 0750 root:velmora")
        serve(scratch, source)
        if client_deb:
            client()
    finally:
        subprocess.run(["dpkg", "--purge", "velmora", "velmora-server"], capture_output=True)
        subprocess.run(["rm", "-rf", scratch])
    check(not installed("velmora-server") and not installed("velmora"), "both packages purged")
    left = [p for p in LEFT_BEHIND if os.path.lexists(p)]
    check(not left, "nothing left behind: " + (", ".join(left) or "clean"))
    check(subprocess.run(["getent", "passwd", "velmora"], capture_output=True).returncode != 0
          and subprocess.run(["getent", "group", "velmora"], capture_output=True).returncode != 0, "no user or group velmora left")
    print("install-test.py: " + ("every check passed" if not failures else f"{len(failures)} checks failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

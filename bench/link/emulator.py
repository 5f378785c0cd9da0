#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""A point-to-point link between two TUN devices, emulated in user space.

Usage: emulator.py SERVER_TUN CLIENT_TUN CONTROL_DIR
  Makes the two TUN devices (in the caller's network namespace; bench/link/run
  moves them into the server and client namespaces) and moves every IP packet
  from one to the other. Each direction has its own serialiser: a packet starts
  no earlier than the one before it has left at the link rate, waits behind a
  bounded queue (tail drop beyond it), is lost at random with the profile's
  loss rate and arrives half the round trip after its last bit left.

  CONTROL_DIR/profile holds "RATE_BIT_PER_S RTT_MS LOSS_PERCENT QUEUE_BYTES";
  SIGHUP reads it again and empties both queues. CONTROL_DIR/counters is six
  little-endian 64-bit counters, updated for every packet: IP bytes and packets
  carried towards the client, the same towards the server, then packets dropped
  (queue full or lost) towards the client and towards the server.
  "ready" on standard output once both devices exist.

Usage: emulator.py check serve PORT | check fetch HOST PORT BYTES
  A TCP sender and a receiver that print the rate the link achieved, to show
  that the emulator itself is not what limits it.
"""

import collections
import fcntl
import mmap
import os
import random
import select
import signal
import socket
import struct
import sys
import time

TUNSETIFF = 0x400454CA
IFF_TUN = 0x0001
IFF_NO_PI = 0x1000
READ_SIZE = 65536 + 64


def open_tun(name):
    fd = os.open("/dev/net/tun", os.O_RDWR | os.O_NONBLOCK)
    fcntl.ioctl(fd, TUNSETIFF, struct.pack("16sH", name.encode(), IFF_TUN | IFF_NO_PI))
    return fd


class Direction:
    """One way of the link: the serialiser's clock and the packets in flight."""

    def __init__(self, out_fd, counter_index, drop_index):
        self.out_fd = out_fd
        self.counter_index = counter_index
        self.drop_index = drop_index
        self.reset()

    def reset(self):
        self.free_at = 0.0  # when the last accepted packet's last bit leaves
        self.in_flight = collections.deque()  # (arrival time, packet), arrival order

    def offer(self, link, now, packet):
        """Queues `packet` read at `now`; False when it is dropped."""
        seconds_per_byte = 8.0 / link.rate
        start = max(now, self.free_at)
        queued = (start - now) / seconds_per_byte  # bytes still waiting ahead of it
        if queued + len(packet) > link.queue_bytes or random.random() < link.loss:
            return False
        self.free_at = start + len(packet) * seconds_per_byte
        self.in_flight.append((self.free_at + link.one_way, packet))
        return True

    def deliver(self, now):
        while self.in_flight and self.in_flight[0][0] <= now:
            _, packet = self.in_flight.popleft()
            try:
                os.write(self.out_fd, packet)
            except OSError:
                pass  # the receiving device is full or not up yet: lost, as on a wire

    def next_due(self):
        return self.in_flight[0][0] if self.in_flight else None


class Link:
    def __init__(self, control_dir):
        self.control_dir = control_dir
        self.load()

    def load(self):
        with open(os.path.join(self.control_dir, "profile")) as f:
            rate, rtt_ms, loss_percent, queue_bytes = f.read().split()
        self.rate = float(rate)
        self.one_way = float(rtt_ms) / 2000.0
        self.loss = float(loss_percent) / 100.0
        self.queue_bytes = int(queue_bytes)


def emulate(server_name, client_name, control_dir):
    server_fd = open_tun(server_name)
    client_fd = open_tun(client_name)
    counters_path = os.path.join(control_dir, "counters")
    with open(counters_path, "wb") as f:
        f.write(bytes(6 * 8))
    counters_file = open(counters_path, "r+b")
    counters = mmap.mmap(counters_file.fileno(), 6 * 8)
    totals = [0] * 6

    link = Link(control_dir)
    to_client = Direction(client_fd, 0, 4)
    to_server = Direction(server_fd, 2, 5)
    reload = [False]
    signal.signal(signal.SIGHUP, lambda *_: reload.__setitem__(0, True))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print("ready", flush=True)

    sources = {server_fd: to_client, client_fd: to_server}
    while True:
        if reload[0]:
            reload[0] = False
            link.load()
            to_client.reset()
            to_server.reset()
        now = time.monotonic()
        dues = [d for d in (to_client.next_due(), to_server.next_due()) if d is not None]
        timeout = max(0.0, min(dues) - now) if dues else 1.0
        try:
            readable, _, _ = select.select(list(sources), [], [], timeout)
        except InterruptedError:
            continue
        now = time.monotonic()
        for fd in readable:
            direction = sources[fd]
            while True:
                try:
                    packet = os.read(fd, READ_SIZE)
                except BlockingIOError:
                    break
                if direction.offer(link, now, packet):
                    totals[direction.counter_index] += len(packet)
                    totals[direction.counter_index + 1] += 1
                else:
                    totals[direction.drop_index] += 1
            struct.pack_into("<6Q", counters, 0, *totals)
        now = time.monotonic()
        to_client.deliver(now)
        to_server.deliver(now)


def check(args):
    if args[0] == "serve":
        # Sends whatever count of bytes each connection asks for, then closes it.
        listener = socket.create_server(("0.0.0.0", int(args[1])))
        print("ready", flush=True)
        chunk = bytes(65536)
        while True:
            connection, _ = listener.accept()
            with connection:
                wanted = int(connection.recv(64).decode())
                while wanted > 0:
                    sent = connection.send(chunk[: min(wanted, len(chunk))])
                    wanted -= sent
    host, port, wanted = args[1], int(args[2]), int(args[3])
    with socket.create_connection((host, port)) as connection:
        start = time.monotonic()
        connection.sendall(str(wanted).encode())
        received = 0
        while received < wanted:
            data = connection.recv(1 << 20)
            if not data:
                break
            received += len(data)
        seconds = time.monotonic() - start
    print(f"{received * 8 / seconds / 1e6:.2f}")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "check":
        check(sys.argv[2:])
    elif len(sys.argv) == 4:
        emulate(*sys.argv[1:])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""Floods velmora-server's sign-in on loopback: CLIENTS kept-alive TLS
connections, all from one address (127.0.5.1), each signing in again and
again with a new, valid-looking user name and a wrong password. A connection
the service closes is opened again at once. Runs until killed; prints the
replies so far, by status, to standard error every few seconds.

Usage: signin-flood.py PORT ORIGIN CLIENTS"""
import asyncio
import collections
import json
import ssl
import sys

port, origin, clients = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
context = ssl.create_default_context()
context.check_hostname = False
context.verify_mode = ssl.CERT_NONE
replies = collections.Counter()


async def sign_in(reader, writer, name):
    body = json.dumps({"username": name, "password": "not the password"}).encode()
    writer.write(b"POST /velmora/api/login HTTP/1.1\r\nHost: localhost\r\nOrigin: " + origin.encode()
                 + b"\r\nContent-Type: application/json\r\nContent-Length: " + str(len(body)).encode()
                 + b"\r\n\r\n" + body)
    await writer.drain()
    status_line = await reader.readline()
    if not status_line:
        return None, True
    length, close = 0, False
    while True:
        line = await reader.readline()
        if line in (b"\r\n", b""):
            break
        key, _, value = line.decode("latin-1").partition(":")
        if key.lower() == "content-length":
            length = int(value)
        elif key.lower() == "connection" and "close" in value.lower():
            close = True
    await reader.readexactly(length)
    return int(status_line.split()[1]), close


async def client(i):
    n = 0
    while True:
        try:
            reader, writer = await asyncio.open_connection(
                "127.0.0.1", port, ssl=context, local_addr=("127.0.5.1", 0), server_hostname="localhost")
        except OSError:
            await asyncio.sleep(0.2)
            continue
        try:
            while True:
                n += 1
                status, close = await sign_in(reader, writer, f"flood{i}-{n}")
                if status is None:
                    break
                replies[status] += 1
                if close:
                    break
        except (OSError, ssl.SSLError, ConnectionError, asyncio.IncompleteReadError):
            pass
        finally:
            writer.close()


async def report():
    while True:
        await asyncio.sleep(5)
        counts = ", ".join(f"{status}: {count}" for status, count in sorted(replies.items()))
        print(f"sign-in flood: {sum(replies.values())} replies ({counts or 'none yet'})", file=sys.stderr, flush=True)


async def main():
    await asyncio.gather(report(), *(client(i) for i in range(clients)))


asyncio.run(main())

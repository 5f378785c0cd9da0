#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Velmora developers
# SPDX-License-Identifier: MIT
"""Holds a connection flood open against velmora-server on loopback: IDLE TLS
connections that never send a request and TRICKLE connections that send one
header byte a second. Each one the service closes (its deadlines) is opened
again at once, so the counts stay up. The connections come from 127.0.1.x and
127.0.2.x, at most PER_ADDRESS from one address, so the service's per-address
cap does not hide the flood. BARE plain TCP connections (from 127.0.3.x) never
start TLS at all. Runs until killed; prints the open counts to standard error
every few seconds.

Usage: flood.py PORT IDLE TRICKLE [PER_ADDRESS [BARE]]"""
import asyncio
import ssl
import sys

port, idle, trickle = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
per_address = int(sys.argv[4]) if len(sys.argv) > 4 else 100
bare = int(sys.argv[5]) if len(sys.argv) > 5 else 0
context = ssl.create_default_context()
context.check_hostname = False
context.verify_mode = ssl.CERT_NONE
open_now = {"idle": 0, "trickle": 0, "bare": 0}
reopened = {"idle": 0, "trickle": 0, "bare": 0}


async def hold(kind, source):
    while True:
        try:
            if kind == "bare":
                reader, writer = await asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0))
            else:
                reader, writer = await asyncio.open_connection(
                    "127.0.0.1", port, ssl=context, local_addr=(source, 0), server_hostname="localhost")
        except OSError:
            await asyncio.sleep(0.2)
            continue
        open_now[kind] += 1
        try:
            if kind == "trickle":
                writer.write(b"GET /velmora/api/entries HTTP/1.1\r\n")
                while not reader.at_eof():
                    writer.write(b"X")
                    await writer.drain()
                    try:
                        await asyncio.wait_for(reader.read(1024), 1.0)
                    except asyncio.TimeoutError:
                        pass
            else:
                await reader.read()  # until the service closes it
        except (OSError, ssl.SSLError, ConnectionError):
            pass
        finally:
            open_now[kind] -= 1
            reopened[kind] += 1
            writer.close()


async def report():
    while True:
        await asyncio.sleep(5)
        print(f"flood: open idle {open_now['idle']}, trickling {open_now['trickle']}; "
              f"bare {open_now['bare']}; "
              f"reopened {reopened['idle']} + {reopened['trickle']} + {reopened['bare']}", file=sys.stderr, flush=True)


async def main():
    tasks = [asyncio.create_task(report())]
    for i in range(idle):
        tasks.append(asyncio.create_task(hold("idle", f"127.0.1.{1 + i // per_address}")))
        if i % 50 == 49:
            await asyncio.sleep(0.05)  # do not overrun the listen backlog at once
    for i in range(trickle):
        tasks.append(asyncio.create_task(hold("trickle", f"127.0.2.{1 + i // per_address}")))
    for i in range(bare):
        tasks.append(asyncio.create_task(hold("bare", f"127.0.3.{1 + i // per_address}")))
        if i % 50 == 49:
            await asyncio.sleep(0.05)
    await asyncio.gather(*tasks)


asyncio.run(main())

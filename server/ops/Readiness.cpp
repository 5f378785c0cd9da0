// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Readiness.h"

#if VELMORA_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

#include <ctime>

namespace velmora::ops {

namespace {

void notify(const std::string &state)
{
#if VELMORA_HAVE_SYSTEMD
    sd_notify(0, state.c_str());
#else
    (void)state;
#endif
}

} // namespace

void notifyReady(const std::string &status)
{
    notify("READY=1\nSTATUS=" + status);
}

void notifyReloading()
{
    // systemd 253 and later want the time of the reload request with it.
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto usec = static_cast<unsigned long long>(now.tv_sec) * 1000000ULL
        + static_cast<unsigned long long>(now.tv_nsec) / 1000ULL;
    notify("RELOADING=1\nMONOTONIC_USEC=" + std::to_string(usec));
}

void notifyStopping()
{
    notify("STOPPING=1");
}

} // namespace velmora::ops

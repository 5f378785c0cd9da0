// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace velmora::ops {

/// Tells the service manager (systemd, for a unit of Type=notify) how the
/// service is doing; without one (NOTIFY_SOCKET unset) these do nothing.
/// `ready`: listening and answering. `reloading`/`ready` again around SIGHUP.
/// `stopping`: answering the requests in flight before it exits.
void notifyReady(const std::string &status);
void notifyReloading();
void notifyStopping();

} // namespace velmora::ops

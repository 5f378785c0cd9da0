// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QtGlobal>

/// Where a 2xx reply's body goes as it arrives, its content coding undone,
/// instead of being gathered whole: the reader of a large reply (the entry
/// list) works while the rest of it is still on the wire. Installed by the
/// caller of one exchange, which owns it.
class BodySink
{
public:
    virtual ~BodySink() = default;

    /// The body begins; `expectedBytes` is its decoded size when the reply
    /// tells it (an uncoded body with a length), otherwise -1.
    virtual void start(qint64 expectedBytes) = 0;
    /// The next decoded bytes of the body.
    virtual void write(QByteArrayView bytes) = 0;
    /// Asked once the reply has ended readable: whether the reader needs the
    /// whole body after all; the caller then hands it over as it would
    /// without a sink.
    [[nodiscard]] virtual bool needsWholeBody() = 0;
};

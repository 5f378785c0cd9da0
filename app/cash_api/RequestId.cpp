// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "RequestId.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>
#include <cstring>

QString RequestId::generate()
{
    std::array<quint32, 4> words {};
    // The operating system's secure source; QRandomGenerator::system() never
    // falls back to a weaker generator.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    std::array<uchar, 16> bytes {};
    std::memcpy(bytes.data(), words.data(), bytes.size());
    bytes[6] = uchar((bytes[6] & 0x0f) | 0x40);
    bytes[8] = uchar((bytes[8] & 0x3f) | 0x80);
    const QByteArray hex = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())).toHex();
    return QString::fromLatin1(
        hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20, 12));
}

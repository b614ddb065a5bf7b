#pragma once

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

// Text for the code under test: either UTF-8 (malformed sequences replaced, as Qt
// reads bytes from the wire) or raw UTF-16 code units, unpaired surrogates included,
// as a text field or the keychain may hand them over.
inline QString fuzzText(FuzzedDataProvider &input, size_t maxBytes)
{
    const bool utf16 = input.ConsumeBool();
    const std::string bytes = input.ConsumeRandomLengthString(maxBytes);
    if (!utf16)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return QString(reinterpret_cast<const QChar *>(bytes.data()), qsizetype(bytes.size() / 2));
}

inline QString remainingText(FuzzedDataProvider &input)
{
    return fuzzText(input, input.remaining_bytes());
}

/*
 * Converts between the document's byte strings and Qt strings. Field texts use Latin-1 to map
 * bytes to characters, and file names go through the file system's encoding.
 */
#include "TriviaText.h"

#include <algorithm>

#include <QFile>

QString BytesToText(const std::string& bytes)
{
    // Latin-1 maps each byte to the code point of equal value, so every byte survives the round
    // trip.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string TextToBytes(const QString& text)
{
    // Characters beyond Latin-1 (only typing can bring them) become '?'.
    const QByteArray latin1 = text.toLatin1();
    return std::string(latin1.constData(), static_cast<std::size_t>(latin1.size()));
}

QString BytesToFileName(const std::string& bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string FileNameToBytes(const QString& name)
{
    const QByteArray encoded = QFile::encodeName(name);
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

std::optional<std::string> UsableFileName(const QString& name)
{
    // If encoding and decoding the name does not give the same name back, some character is
    // missing from the file-system encoding.
    if (name.contains(QChar::ReplacementCharacter) || name.contains(QChar(u'\0')) ||
        QFile::decodeName(QFile::encodeName(name)) != name)
        return std::nullopt;
    return FileNameToBytes(name);
}

bool IsLatin1(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

/*
 * Converts between a set's stored bytes, UTF-8 or Windows-1252, and Qt text, and between program
 * or file-name bytes and QString. Text is walked with ForEachCharacter, so a surrogate pair counts
 * as one character and a lone surrogate as one unstorable character. UnstorableCharacters,
 * StorablePart and UnstorableMessage let callers drop what an encoding cannot hold and tell the
 * user what was left out. File names pass through QFile's local encoding.
 */
#include "TriviaQtText.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Calls take(c) for each character of text, a lone surrogate included, and
// tells it where the character lies.
template <class Take>
void ForEachCharacter(QStringView text, Take take)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate followed by a low one is one character beyond the first plane and is
        // handed over with both units; any other unit, a lone surrogate included, goes alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            take(QChar::surrogateToUcs4(c, text[i + 1]), text.sliced(i, 2));
            ++i;
        } else {
            take(char32_t{c.unicode()}, text.sliced(i, 1));
        }
    }
}

bool IsStorable(char32_t c, TTextEncoding encoding)
{
    // A lone surrogate is no character: neither encoding can hold it.
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return encoding == TTextEncoding::Utf8 || CharToWindows1252(c) >= 0;
}

QString CharacterName(char32_t c)
{
    // The code point in upper-case hex with at least four digits: é gives "U+00E9" and 0x1F600
    // gives "U+1F600".
    const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    // A lone surrogate cannot be shown as a character, so only its code is given.
    if (c >= 0xD800 && c <= 0xDFFF)
        return code;
    return QStringLiteral("\u201C%1\u201D (%2)").arg(QString::fromUcs4(&c, 1), code);
}

}  // namespace

QString BytesToText(std::string_view bytes, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8) {
        // A byte-order mark at the start is text like any other: kept, not skipped.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    // Windows-1252 gives exactly one UTF-16 unit per byte, so the string is sized once and filled
    // in place.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // Every character of the table lies in the first plane: one QChar each.
    for (const char byte : bytes)
        *out++ = QChar(static_cast<char16_t>(Windows1252ToChar(static_cast<unsigned char>(byte))));
    return text;
}

std::string TextToBytes(QStringView text, TTextEncoding encoding, std::u32string* refused)
{
    const std::u32string unstorable = UnstorableCharacters(text, encoding);
    // refused is added to, not replaced, so one string can gather the refusals of several fields.
    if (refused)
        *refused += unstorable;
    if (encoding == TTextEncoding::Utf8) {
        // With nothing unstorable the text converts whole; otherwise StorablePart first drops the
        // lone surrogates.
        const QByteArray utf8 = unstorable.empty() ? text.toUtf8() : StorablePart(text, encoding).toUtf8();
        return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    std::string bytes;
    // Each UTF-16 unit gives at most one byte, so text.size() is an upper bound.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    ForEachCharacter(text, [&bytes](char32_t c, QStringView) {
        const int byte = CharToWindows1252(c);
        if (byte >= 0)
            bytes += static_cast<char>(byte);
    });
    return bytes;
}

std::u32string UnstorableCharacters(QStringView text, TTextEncoding encoding)
{
    std::u32string unstorable;
    ForEachCharacter(text, [&](char32_t c, QStringView) {
        if (!IsStorable(c, encoding))
            unstorable += c;
    });
    return unstorable;
}

QString StorablePart(QStringView text, TTextEncoding encoding)
{
    QString kept;
    kept.reserve(text.size());
    ForEachCharacter(text, [&](char32_t c, QStringView source) {
        if (IsStorable(c, encoding))
            kept += source;
    });
    return kept;
}

QString UnstorableMessage(const std::u32string& characters, TTextEncoding encoding)
{
    QStringList names;
    for (const char32_t c : characters) {
        const QString name = CharacterName(c);
        // Repeats are named once, in the order they first appear, and "it" or "them" follows the
        // number of distinct names: "āā" gives "it".
        if (!names.contains(name))
            names << name;
    }
    const bool one = names.size() == 1;
    if (encoding == TTextEncoding::Utf8)
        return QStringLiteral("Left out %1: not a character UTF-8 can hold.").arg(names.join(QStringLiteral(", ")));
    return QStringLiteral("Left out %1: Windows-1252 has no byte for %2. UTF-8 would hold %3 "
                          "(Editor > Text encoding).")
        .arg(names.join(QStringLiteral(", ")), one ? QStringLiteral("it") : QStringLiteral("them"),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

QString ProgramText(const std::string& text)
{
    // ASCII is the same in the file system's encoding.
    return ShownFileName(TFileName(text));
}

QString ShownFileName(const TFileName& name)
{
    const std::string& bytes = name.Bytes();
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

TFileName FileNameOf(const QString& name)
{
    const QByteArray encoded = QFile::encodeName(name);
    return TFileName(std::string(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

std::optional<TFileName> UsableFileName(const QString& name)
{
    // A name is refused when it holds a replacement character or a NUL, or does not come back
    // unchanged through the local encoding, so a name returned reads back as the same QString.
    if (name.contains(QChar::ReplacementCharacter) || name.contains(QChar(u'\0')) ||
        QFile::decodeName(QFile::encodeName(name)) != name)
        return std::nullopt;
    return FileNameOf(name);
}

// The one place where the document's bytes meet Qt's strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "TriviaEncoding.h"
#include "TriviaFileName.h"

// Field texts in a window's encoding. Windows-1252 gives every byte a
// character of its own, so every byte from 0 to 255 comes back as it was.
// UTF-8 shows a byte that is not valid UTF-8 as the replacement character.
QString BytesToText(std::string_view bytes, TTextEncoding encoding);
// Characters the encoding has no byte for are left out and added to refused.
std::string TextToBytes(QStringView text, TTextEncoding encoding, std::u32string* refused = nullptr);

// The characters of text the encoding has no byte for, in order.
std::u32string UnstorableCharacters(QStringView text, TTextEncoding encoding);
// text without them.
QString StorablePart(QStringView text, TTextEncoding encoding);
// What the user is told about characters that were left out.
QString UnstorableMessage(const std::u32string& characters, TTextEncoding encoding);

// The program's own words (headings, titles, what the boxes say). File names
// they quote stand in them as the file system's bytes and are shown as names.
QString ProgramText(const std::string& text);

// File names: the bytes the file system uses for them.
QString ShownFileName(const TFileName& name);
TFileName FileNameOf(const QString& name);
// The bytes of a name that a file dialog gave, or nothing when they would name
// another file: the name holds a character that stands for bytes the dialog
// could not decode (U+FFFD), a NUL, or a character the encoding lacks.
std::optional<TFileName> UsableFileName(const QString& name);

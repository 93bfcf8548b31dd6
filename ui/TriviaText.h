// The one place where the document's bytes meet Qt's strings.
#pragma once

#include <optional>
#include <string>

#include <QString>

// Field texts: one character per byte, so every byte from 0 to 255 survives.
QString BytesToText(const std::string& bytes);
std::string TextToBytes(const QString& text);

// File names: the bytes the file system uses for them.
QString BytesToFileName(const std::string& bytes);
std::string FileNameToBytes(const QString& name);
// The bytes of a name that a file dialog gave, or nothing when they would name
// another file: the name holds a character that stands for bytes the dialog
// could not decode (U+FFFD), a NUL, or a character the encoding lacks.
std::optional<std::string> UsableFileName(const QString& name);

// Whether every character has a byte of its own; others cannot be stored.
bool IsLatin1(const QString& text);

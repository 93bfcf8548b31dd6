// The one place where the document's bytes meet Qt's strings.
#pragma once

#include <string>

#include <QString>

// Field texts: one character per byte, so every byte from 0 to 255 survives.
QString BytesToText(const std::string& bytes);
std::string TextToBytes(const QString& text);

// File names: the bytes the file system uses for them.
QString BytesToFileName(const std::string& bytes);
std::string FileNameToBytes(const QString& name);

// Whether every character has a byte of its own; others cannot be stored.
bool IsLatin1(const QString& text);

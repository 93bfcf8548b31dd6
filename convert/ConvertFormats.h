// The makers of each format, for MakeConvertFormat.
#pragma once

#include <cstddef>
#include <memory>

#include "ConvertFormat.h"

// A CSV or TSV format that reads an input in pieces of blockBytes.
std::unique_ptr<TConvertFormat> MakeCsvFormat(char separator, std::size_t blockBytes = std::size_t{1} << 20);
std::unique_ptr<TConvertFormat> MakeStarsFormat();
std::unique_ptr<TConvertFormat> MakeYamlFormat();
std::unique_ptr<TConvertFormat> MakeOpenTdbFormat();
std::unique_ptr<TConvertFormat> MakeBlocksFormat();
std::unique_ptr<TConvertFormat> MakeGiftFormat();

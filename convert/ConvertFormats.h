// The makers of each format, for MakeConvertFormat.
#pragma once

#include <memory>

#include "ConvertFormat.h"

std::unique_ptr<TConvertFormat> MakeCsvFormat(char separator);
std::unique_ptr<TConvertFormat> MakeStarsFormat();
std::unique_ptr<TConvertFormat> MakeYamlFormat();
std::unique_ptr<TConvertFormat> MakeOpenTdbFormat();
std::unique_ptr<TConvertFormat> MakeBlocksFormat();
std::unique_ptr<TConvertFormat> MakeGiftFormat();

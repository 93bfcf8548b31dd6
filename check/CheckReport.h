// The findings of the checker as text for people and CI logs, or as JSON.
#pragma once

#include <string>

#include <QJsonObject>

#include "TriviaCheck.h"

// One finding a line, "file:line: message", or "file: message" for the file
// as a whole; the first line names the variant and the questions read, the
// last the number of problems.
std::string CheckText(const TqmFileCheck& check);

// The same findings as a JSON object. The keys of similar questions are there
// when options ask for them, those of earlier files when the file was
// compared with them, and "statistics" when it was computed.
QJsonObject CheckJson(const TqmFileCheck& check, const TqmCheckOptions& options = {});

// The exit status a file gives: 0 clean, 1 problems found, 2 not read (to its end).
int CheckStatus(const TqmFileCheck& check);

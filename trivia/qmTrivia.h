// Trivia data as a whole: the question record, the text helpers, the line
// format, and the reader and writer of trivia files. Texts are bytes
// throughout; file names are TFileName. A source that needs one of these
// includes its header alone.
#pragma once

#include "TriviaFileName.h"
#include "TriviaFileStamp.h"
#include "TriviaLineFormat.h"
#include "TriviaQuestion.h"
#include "TriviaRead.h"
#include "TriviaText.h"
#include "TriviaWrite.h"

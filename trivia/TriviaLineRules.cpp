/*
 * The writer's quick test: a line bound within MaxRecordBytes, a delimiter left and no stray line
 * break.
 */
#include "TriviaLineRules.h"

#include "TriviaLineFormat.h"

bool TriviaSurelyWritten(const TqmLineFacts& facts)
{
    return TriviaLineBound(facts.textBytes, facts.answers) <= static_cast<std::size_t>(MaxRecordBytes) &&
           !(facts.firstDelimiter && facts.secondDelimiter) && !facts.strayLineBreak;
}

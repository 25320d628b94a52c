// The index table: reading and finding names, and setting values. Names ignore case. A subroutine
// parameter stands for the index bound to it, unless it is asked for as a parameter.
//
// A function that returns an index returns null after a report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "preproc/state.h"

namespace zq::preproc {

// Whether the current character is a letter, which can begin a name.
bool PPAtLetter(const ZQPPVARS& pp);

// Reads a name, which constructs may compute. Only that of a data set may begin with a digit.
std::optional<std::string> PPReadName(ZQPPVARS& pp, Purpose purpose);

// The index of that name, which is added when it is new and must else have that purpose.
PPIndex* PPAddNameText(ZQPPVARS& pp, std::string_view name, Purpose purpose);
PPIndex* PPAddName(ZQPPVARS& pp, Purpose purpose);

// The index of that name, which must exist, whatever its purpose.
PPIndex* PPFindNameText(ZQPPVARS& pp, std::string_view name);
PPIndex* PPFindName(ZQPPVARS& pp);

// Whether the table has an index of that name.
bool PPIsKnownName(const ZQPPVARS& pp, std::string_view name);

// Reports that the index cannot be used for this purpose and returns -1.
int PPFailPurpose(ZQPPVARS& pp, const PPIndex& index);

// The index's number or its text; nothing, after a report, when it has none.
std::optional<std::int32_t> PPIndexNumber(ZQPPVARS& pp, const PPIndex& index);
std::optional<std::string> PPIndexText(ZQPPVARS& pp, const PPIndex& index);

// The number, with its decimal form as the text; given none, the index loses its value.
void PPSetIndexNumber(PPIndex& index, std::optional<std::int32_t> number);
// The text, and its number too when it is a whole integer.
void PPSetIndexText(PPIndex& index, std::string text);

}  // namespace zq::preproc

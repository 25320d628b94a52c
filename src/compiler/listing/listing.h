// The compilation listing. Without one, its lines go to the log.
#pragma once

#include <string_view>

namespace zq::compiler {

struct COMRTI;

// Begins the listing with the script's path. One that cannot be created is reported and done
// without.
void rtlistOpen(COMRTI& rt);

// Writes one line, without its trailing blanks. A failed write aborts the run.
void rtlist(COMRTI& rt, std::string_view line);

// Closes the listing.
void rtlistClose(COMRTI& rt);

// Whether the option OBJ asks for the code to be listed.
bool ListsCode(const COMRTI& rt);

}  // namespace zq::compiler

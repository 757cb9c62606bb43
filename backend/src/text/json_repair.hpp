#pragma once
// JSON text as the page sends it may hold what a JSON reader refuses though a
// text can be taken from it: a lone UTF-16 surrogate written as an escape
// (a pasted text can hold one), or bytes that are not UTF-8. Each becomes
// U+FFFD, as in the case data; everything else is left to the reader.
#include <string>
#include <string_view>

namespace vantrel {

std::string json_with_bad_text_replaced(std::string_view json);

}  // namespace vantrel

#pragma once
#include <cstddef>

namespace bedrivo::demo {

// A real postal code and its town (UTF-8, upper case as the postal register writes it).
struct PostalPlace {
  const char* code;
  const char* town;
};

// The places the demo data uses for street addresses, compiled in so the program needs
// no data file at run time. Big towns appear with several codes, so that they are drawn
// more often.
const PostalPlace* PostalPlaces();
std::size_t PostalPlaceCount();

}  // namespace bedrivo::demo

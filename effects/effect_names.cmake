# Writes OUT, a header with the effects' names as the effect sources list them, so that a tool
# can show a name without the library exporting its table. Run as
#   cmake -DOUT=names.h -DSOURCES="a.cpp;b.cpp" -DTABLE_HEADER=effect_table.h -P effect_names.cmake
file(READ ${TABLE_HEADER} header)
string(REGEX MATCH "kHighestEffect = ([0-9]+)" _ "${header}")
set(highest ${CMAKE_MATCH_1})
string(REGEX MATCH "kNoEffect = ([0-9]+)" _ "${header}")
set(no_effect ${CMAKE_MATCH_1})
if(highest STREQUAL "" OR no_effect STREQUAL "")
  message(FATAL_ERROR "effect_names: no kHighestEffect or kNoEffect in ${TABLE_HEADER}")
endif()

foreach(n RANGE ${highest})
  set(name_${n} "")
endforeach()
foreach(source ${SOURCES})
  file(READ ${source} text)
  string(REPLACE "{kNoEffect," "{${no_effect}," text "${text}")
  # Entries read {number, "Name", Routine} or {number, "Name", nullptr}.
  string(REGEX MATCHALL "{[0-9]+, \"[^\"]+\", [A-Za-z0-9_]+}" entries "${text}")
  foreach(entry ${entries})
    string(REGEX MATCH "{([0-9]+), \"([^\"]+)\"" _ "${entry}")
    set(n ${CMAKE_MATCH_1})
    if(n GREATER highest)
      message(FATAL_ERROR "effect_names: effect ${n} in ${source} is above ${highest}")
    endif()
    if(NOT name_${n} STREQUAL "")
      message(FATAL_ERROR "effect_names: effect ${n} is named twice")
    endif()
    set(name_${n} "${CMAKE_MATCH_2}")
  endforeach()
endforeach()

set(rows "")
foreach(n RANGE ${highest})
  if(name_${n} STREQUAL "")
    string(APPEND rows "    nullptr,\n")
  else()
    string(APPEND rows "    \"${name_${n}}\",\n")
  endif()
endforeach()
math(EXPR count "${highest} + 1")
set(content "#pragma once
// Made at build time from the effect sources; do not edit.
#include <array>

namespace zephyra_names {

// The name of each effect number, null where the number has no effect.
inline constexpr std::array<const char*, ${count}> kEffectNames = {
${rows}};

}  // namespace zephyra_names
")
# Rewritten only when it changes, so that a touched source does not rebuild the tools.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUT} "${content}")
endif()

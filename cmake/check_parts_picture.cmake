# cmake -DPICTURE=build/parts.mmd -DPAGE=docs/architecture.md -P this file:
# fails unless the page's Mermaid block after its marker line is the
# picture the configure drew from the engine parts' links.
file(READ ${PICTURE} picture)
file(READ ${PAGE} page)
set(marker "<!-- The parts' picture as the build draws it")
string(FIND "${page}" "${marker}" at)
if(at LESS 0)
  message(FATAL_ERROR "${PAGE} has no line starting \"${marker}\"")
endif()
string(SUBSTRING "${page}" ${at} -1 page)
string(FIND "${page}" "```mermaid\n" start)
string(FIND "${page}" "\n```\n" end)
if(start LESS 0 OR end LESS start)
  message(FATAL_ERROR "${PAGE}: no ```mermaid block after \"${marker}\"")
endif()
math(EXPR start "${start} + 11")
math(EXPR length "${end} + 1 - ${start}")
string(SUBSTRING "${page}" ${start} ${length} shown)
if(NOT shown STREQUAL picture)
  message(FATAL_ERROR "The parts' picture in ${PAGE} is not the engine's parts "
    "as they are linked now. Put ${PICTURE} in its place; it holds:\n${picture}")
endif()

# Gives the manual page made by help2man sections of its own for the parts
# of the help after the options: the game's keys (KEYS), the progress file
# (PROGRESS FILE) and the exit statuses (EXIT STATUS), where help2man leaves
# them as subsections of OPTIONS.
#
#   cmake -DPAGE=kwirl.6 -P cmake/manual_sections.cmake
file(READ "${PAGE}" page)
foreach(pair "Keys in the game:|KEYS" "The progress file:|\"PROGRESS FILE\"" "Exit status:|\"EXIT STATUS\"")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 heading)
  list(GET pair 1 section)
  string(FIND "${page}" ".SS \"${heading}\"\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE}: no subsection \"${heading}\" in the help to make a section of")
  endif()
  string(REPLACE ".SS \"${heading}\"\n" ".SH ${section}\n" page "${page}")
endforeach()
file(WRITE "${PAGE}" "${page}")

# Writes the README as it is installed beside the copyright file: its links
# to files of the source tree, which no install holds, become plain text,
# and its pictures of the source tree are left out. Links to web pages and
# to the README's own headings stay.
#
#   cmake -DINPUT=README.md -DOUTPUT=file -P cmake/installed_readme.cmake
file(READ "${INPUT}" text)
# A picture alone on its line, and the blank line after it.
string(REGEX REPLACE "(^|\n)!\\[[^]\n]*\\]\\([^):#\n]+\\)\n\n?" "\\1" text "${text}")
# [words](path) -> words, for a path that is no address and no heading.
string(REGEX REPLACE "\\[([^]\n]*)\\]\\([^):#\n]+\\)" "\\1" text "${text}")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")

# Checks that the game's core stays a core: no SDL, no frontend header, and
# nothing written to the terminal (what it has to say reaches the frontend).
#
#   cmake -DCORE_DIRS="dir;dir" -P cmake/check_core.cmake
#
# Fails, naming each file and line, when a source breaks the rule.
if(NOT CORE_DIRS)
  message(FATAL_ERROR "check_core.cmake: CORE_DIRS is not set")
endif()
set(patterns
  "#[ \t]*include[ \t]*[<\"](SDL2/)?SDL[^>\"]*[>\"]|the window's SDL"
  "#[ \t]*include[ \t]*\"(frontend|window|headless|web|program|formats)/|a frontend header"
  "#[ \t]*include[ \t]*<iostream>|the terminal streams"
  "std::(cerr|cout|clog)|the terminal streams"
  "(^|[^A-Za-z_])(stderr|stdout)([^A-Za-z_]|$)|the terminal"
  "(^|[^A-Za-z_:])(printf|puts|perror)[ \t]*\\(|printing to the terminal")
set(found "")
foreach(dir IN LISTS CORE_DIRS)
  file(GLOB_RECURSE sources "${dir}/*.cpp" "${dir}/*.hpp" "${dir}/*.h")
  foreach(source IN LISTS sources)
    file(READ "${source}" content)
    string(REPLACE ";" "<semicolon>" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      string(REGEX REPLACE "//.*$" "" code "${line}")
      foreach(entry IN LISTS patterns)
        string(REPLACE "|" ";" parts "${entry}")
        list(POP_BACK parts what)
        list(JOIN parts "|" pattern)
        if(code MATCHES "${pattern}")
          string(APPEND found "\n  ${source}:${number}: ${what}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the game's core must not use SDL, frontend headers or the terminal:${found}")
endif()

# cmake -DDATABASE=<compile_commands.json> -DOUTPUT=<file> -P SyntaxOnlyCommands.cmake
#
# Writes one shell command per line to OUTPUT: each C or C++ translation unit
# of the compile database, compiled in its own folder with -fsyntax-only, so
# it runs the compiler's front end (parsing, semantic checks, template
# instantiation and every warning they give) and writes no object.
#
# Test programs include GoogleTest through a precompiled header; the header
# file is read as text instead, so no precompiled header has to be built
# first, and the steps that build one are left out. Both ways read the same
# header, as a system header.
cmake_minimum_required(VERSION 3.25)
if(NOT DATABASE OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DDATABASE=<compile_commands.json> -DOUTPUT=<file> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
file(READ ${DATABASE} database)
string(JSON count LENGTH "${database}")
set(lines "")
set(written 0)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON command GET "${database}" ${i} command)
    string(JSON directory GET "${database}" ${i} directory)
    if(command MATCHES "-emit-pch")
      continue()
    endif()
    string(REGEX REPLACE " -Xclang -include-pch -Xclang [^ ]+" "" command "${command}")
    string(REGEX REPLACE " -o [^ ]+ " " " command "${command}")
    string(APPEND lines "cd \"${directory}\" && ${command} -fsyntax-only\n")
    math(EXPR written "${written} + 1")
  endforeach()
endif()
if(written EQUAL 0)
  message(FATAL_ERROR "${DATABASE} holds no translation unit")
endif()
file(WRITE ${OUTPUT} "${lines}")

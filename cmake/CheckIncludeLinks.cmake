# cmake -DSOURCE_DIR=<src> -DTARGET_SOURCES=<file> -P CheckIncludeLinks.cmake:
# fails when a file includes a header of a target that its own target does not
# link. So a gui/ folder includes another subsystem's gui/ only where its
# target links that subsystem's, and nothing outside the window's targets
# includes app/. TARGET_SOURCES is written at configure time by
# kestra_write_target_sources: the targets, their sources and what each links.
#
# A source file belongs to the targets that compile it; a header to the targets
# that compile the source file of the same name beside it, or else to those that
# compile any file of its folder. A module is loaded at run time, never linked:
# its headers are the interface its loader sees (declarations only), and any
# target may include them.
cmake_minimum_required(VERSION 3.25)
include(${TARGET_SOURCES})

set(all_sources)
foreach(target IN LISTS targets)
  foreach(source IN LISTS sources_${target})
    list(APPEND owners_${source} ${target})
    cmake_path(GET source PARENT_PATH folder)
    list(APPEND folder_owners_${folder} ${target})
  endforeach()
  list(APPEND all_sources ${sources_${target}})
endforeach()

# The targets that `file` (relative to SOURCE_DIR) belongs to.
function(owners_of file out)
  if(DEFINED owners_${file})
    set(${out} ${owners_${file}} PARENT_SCOPE)
    return()
  endif()
  cmake_path(REMOVE_EXTENSION file LAST_ONLY OUTPUT_VARIABLE stem)
  if(DEFINED owners_${stem}.cpp)
    set(${out} ${owners_${stem}.cpp} PARENT_SCOPE)
    return()
  endif()
  cmake_path(GET file PARENT_PATH folder)
  set(${out} ${folder_owners_${folder}} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults)
foreach(file IN LISTS files)
  owners_of(${file} own)
  if(NOT own)
    list(APPEND faults "${file}: no target compiles it or a file beside it")
    continue()
  endif()
  set(reach ${own})
  foreach(target IN LISTS own)
    list(APPEND reach ${links_${target}})
  endforeach()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include +\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include +\"([^\"]+)\".*" "\\1" header "${line}")
    cmake_path(GET header PARENT_PATH folder)
    if(NOT EXISTS ${SOURCE_DIR}/${folder})
      continue() # not one of the program's folders (a library's header)
    endif()
    if(NOT EXISTS ${SOURCE_DIR}/${header})
      continue() # made by the build (common/version.h): the core's
    endif()
    owners_of(${header} theirs)
    set(linked FALSE)
    foreach(target IN LISTS theirs)
      if(target IN_LIST modules)
        set(linked TRUE)
      endif()
    endforeach()
    foreach(target IN LISTS theirs)
      if(target IN_LIST reach)
        set(linked TRUE)
      endif()
    endforeach()
    if(NOT linked)
      list(JOIN own ", " own_text)
      list(JOIN theirs ", " their_text)
      list(APPEND faults "${file} (${own_text}): ${line} (${their_text}, not linked)")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes of targets not linked:\n  ${text}")
endif()

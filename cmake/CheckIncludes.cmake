# cmake -DSOURCE_DIR=<src> -P CheckIncludes.cmake: fails when a file includes a
# header of a layer above its own. The link line keeps the libraries apart;
# this keeps the headers apart too, where an inline function or a template
# would slip through the link line.
#   core (common, workspace, analysis, import, report; not their gui/,
#     render/, figures/): no Qt, no header of a gui/, render/ or figures/ folder;
#   common and common/gui, the bottom that every subsystem shares: no header
#     of another subsystem;
#   workspace, the record and the value types import and analysis share, just
#     above common: no header but common's and its own;
#   import and analysis, side by side on workspace: neither includes the other;
#   common/qtcore: no QtGui, no widget layer;
#   report/render: no widget layer;
#   every folder but app: no header of app/;
#   cli (but its figures/ module): no widget layer.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults)
foreach(file IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include ")
  set(forbidden)
  if(file MATCHES "^(common|workspace|analysis|import|report)/[^/]+$")
    set(forbidden "<Q|/gui/|report/render/|report/figures/|^\"app/|^\"cli/")
  elseif(file MATCHES "^common/qtcore/")
    set(forbidden "<QtGui|<QGui|<QtWidgets|<QWidget|<QApplication|/gui/|\"app/")
  elseif(file MATCHES "^report/render/")
    set(forbidden "<QtWidgets|<QWidget|<QPrint|/gui/|report/figures/|\"app/")
  elseif(file MATCHES "^cli/figures/")
    set(forbidden "\"app/")
  elseif(file MATCHES "^cli/")
    set(forbidden "<QtWidgets|<QWidget|<QApplication|/gui/|report/figures/|\"app/")
  elseif(NOT file MATCHES "^app/")
    set(forbidden "\"app/")
  endif()
  if(forbidden)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include +" "" header "${line}")
      string(REPLACE "^\"" "\"" pattern "${forbidden}")
      if(header MATCHES "${pattern}")
        list(APPEND faults "${file}: ${line}")
      endif()
    endforeach()
  endif()
  if(file MATCHES "^common/")
    foreach(line IN LISTS includes)
      if(line MATCHES "^#include +\"([^/\"]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "common")
        list(APPEND faults "${file}: ${line}")
      endif()
    endforeach()
  endif()
  if(file MATCHES "^workspace/")
    foreach(line IN LISTS includes)
      if(line MATCHES "^#include +\"([^/\"]+)/" AND NOT CMAKE_MATCH_1 MATCHES "^(common|workspace)$")
        list(APPEND faults "${file}: ${line}")
      endif()
    endforeach()
  endif()
  if(file MATCHES "^(import|analysis)/[^/]+$")
    string(REGEX REPLACE "/.*" "" own_subsystem "${file}")
    foreach(line IN LISTS includes)
      if(line MATCHES "^#include +\"(import|analysis)/" AND NOT CMAKE_MATCH_1 STREQUAL own_subsystem)
        list(APPEND faults "${file}: ${line}")
      endif()
    endforeach()
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()

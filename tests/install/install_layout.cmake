# Installs the build into an empty staging folder, as a packager or a user
# would with `cmake --install build --prefix STAGE`, and checks what lands
# where: the programs in bin/, the help bundle in share/kestra/, the desktop
# entry, the icons, the AppStream metainfo, the MIME type of report files and
# the manual page of kestra-cli.
#
# -DBUILD_DIR= -DWORK_DIR= -DVERSION= -DBINDIR= -DLIBDIR= -DDATADIR= -DMANDIR=
# -DICON_SIZES= (separated by commas)

function(fail)
  string(JOIN "" text ${ARGN})
  if(STAGE)
    file(REMOVE_RECURSE ${STAGE})
  endif()
  message(FATAL_ERROR "${text}")
endfunction()

# A folder of its own: two runs at once must not install over each other.
string(RANDOM LENGTH 12 suffix)
set(STAGE ${WORK_DIR}/stage-${suffix})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(status)
  fail("cmake --install failed: " ${errors})
endif()

set(app_id org.kestra.Kestra)
set(expected
  ${BINDIR}/kestra
  ${BINDIR}/kestra-cli
  ${LIBDIR}/kestra/kestra_cli_figures.so
  ${DATADIR}/kestra/kestra.qhc
  ${DATADIR}/kestra/kestra.qch
  ${DATADIR}/applications/${app_id}.desktop
  ${DATADIR}/metainfo/${app_id}.metainfo.xml
  ${DATADIR}/mime/packages/${app_id}.xml
  ${DATADIR}/icons/hicolor/scalable/apps/${app_id}.svg
  ${MANDIR}/man1/kestra-cli.1)
foreach(file IN LISTS expected)
  if(NOT EXISTS ${STAGE}/${file})
    fail("not installed: " ${file})
  endif()
endforeach()

# bin/ holds the two programs and nothing else (the help bundle once sat there).
file(GLOB in_bin RELATIVE ${STAGE}/${BINDIR} ${STAGE}/${BINDIR}/*)
list(SORT in_bin)
if(NOT in_bin STREQUAL "kestra;kestra-cli")
  fail("bin/ holds " "${in_bin}" ", not the two programs alone")
endif()

# Each PNG icon is as large as its folder says: width and height are the two
# big-endian words at byte 16 of the file.
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")
foreach(size IN LISTS ICON_SIZES)
  set(png ${STAGE}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${app_id}.png)
  if(NOT EXISTS ${png})
    fail("no ${size}-pixel icon")
  endif()
  file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex_size}" 2 -1 digits)
  string(LENGTH "${digits}" length)
  while(length LESS 8)
    string(PREPEND digits 0)
    string(LENGTH "${digits}" length)
  endwhile()
  if(NOT header STREQUAL "${digits}${digits}")
    fail("the ${size}-pixel icon is not ${size} by ${size} pixels (header ${header})")
  endif()
endforeach()

# Both programs tell the project's version.
foreach(program kestra kestra-cli)
  execute_process(COMMAND ${STAGE}/${BINDIR}/${program} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status OR NOT out STREQUAL "${program} ${VERSION}\n")
    fail("${program} --version: status ${status}, '${out}' ${err}")
  endif()
endforeach()

# The menu entry starts the installed program on a file, under the installed
# icon, for report files.
file(READ ${STAGE}/${DATADIR}/applications/${app_id}.desktop desktop)
foreach(line "Type=Application" "Exec=kestra %f" "Icon=${app_id}" "MimeType=application/x-kestra-report;")
  string(FIND "${desktop}" "\n${line}\n" at)
  if(at EQUAL -1)
    fail("the desktop entry lacks '${line}'")
  endif()
endforeach()

# Report files are recognised by their name and by their first bytes.
file(READ ${STAGE}/${DATADIR}/mime/packages/${app_id}.xml mime)
foreach(part "type=\"application/x-kestra-report\"" "pattern=\"*.frp\"" "value=\"KESTRA-REPORT\" offset=\"0\"")
  string(FIND "${mime}" "${part}" at)
  if(at EQUAL -1)
    fail("the MIME entry lacks ${part}")
  endif()
endforeach()

# The metainfo: valid for AppStream's own validator where it is installed;
# its required fields in any case.
set(metainfo ${STAGE}/${DATADIR}/metainfo/${app_id}.metainfo.xml)
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status)
    fail("appstreamcli validate: " ${out} ${err})
  endif()
endif()
file(READ ${metainfo} meta)
foreach(part "<component type=\"desktop-application\">" "<id>${app_id}</id>" "<metadata_license>"
    "<project_license>GPL-3.0-or-later</project_license>" "<name>" "<summary>" "<description>"
    "<launchable type=\"desktop-id\">${app_id}.desktop</launchable>" "<release version=\"${VERSION}\"")
  string(FIND "${meta}" "${part}" at)
  if(at EQUAL -1)
    fail("the metainfo lacks ${part}")
  endif()
endforeach()

# The manual page tells of every option that kestra-cli --help lists.
execute_process(COMMAND ${STAGE}/${BINDIR}/kestra-cli --help OUTPUT_VARIABLE usage)
file(READ ${STAGE}/${MANDIR}/man1/kestra-cli.1 manual)
string(REPLACE "\\-" "-" manual "${manual}")
string(REGEX MATCHALL "--[a-z0-9-]+" options "${usage}")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
  string(FIND "${manual}" "${option}" at)
  if(at EQUAL -1)
    fail("the manual page does not tell of ${option}")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})

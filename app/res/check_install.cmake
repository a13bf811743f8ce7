# Installs the "desktop" component into a staging root and checks what a desktop reads from it:
# the launcher entry, the icon it names at every size, and the AppStream metadata.
# Run by CTest; see CMakeLists.txt for the variables it is given.

function(fail message)
    message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${STAGE})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --component desktop
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    fail("cmake --install failed (${result})")
endif()

set(share ${STAGE}${DATADIR})

function(validate tool file)
    if(NOT tool)
        fail("no validator for ${file}: run scripts/install-deps.sh")
    endif()
    execute_process(COMMAND ${tool} ${ARGN} ${file} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        fail("${file} does not validate (${result})")
    endif()
endfunction()

# The launcher entry.
set(desktop_file ${share}/applications/tarvo.desktop)
if(NOT EXISTS ${desktop_file})
    fail("missing ${desktop_file}")
endif()
validate("${DESKTOP_FILE_VALIDATE}" ${desktop_file})
file(STRINGS ${desktop_file} icon_line REGEX "^Icon=")
string(REGEX REPLACE "^Icon=" "" icon_name "${icon_line}")
if(icon_name STREQUAL "")
    fail("${desktop_file} names no icon")
endif()

# The icon it names: a PNG of the right size without an alpha channel at each fixed size, and the
# scalable SVG.
set(hicolor ${share}/icons/hicolor)
foreach(size IN LISTS ICON_SIZES)
    set(png ${hicolor}/${size}x${size}/apps/${icon_name}.png)
    if(NOT EXISTS ${png})
        fail("missing ${png}")
    endif()
    file(READ ${png} header LIMIT 26 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width_hex)
    string(SUBSTRING "${header}" 40 8 height_hex)
    string(SUBSTRING "${header}" 50 2 colour_type)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        fail("${png} is not a PNG")
    endif()
    if(NOT width EQUAL size OR NOT height EQUAL size)
        fail("${png} is ${width} x ${height}, not ${size} x ${size}")
    endif()
    # Colour type 2 is RGB without alpha: the icon is opaque.
    if(NOT colour_type STREQUAL "02")
        fail("${png} has PNG colour type ${colour_type}, not opaque RGB")
    endif()
endforeach()
if(NOT EXISTS ${hicolor}/scalable/apps/${icon_name}.svg)
    fail("missing ${hicolor}/scalable/apps/${icon_name}.svg")
endif()

# The AppStream metadata, which must launch the installed entry.
file(GLOB metainfo_files ${share}/metainfo/*.metainfo.xml)
list(LENGTH metainfo_files metainfo_count)
if(NOT metainfo_count EQUAL 1)
    fail("expected one metainfo file in ${share}/metainfo, found: ${metainfo_files}")
endif()
validate("${APPSTREAMCLI}" ${metainfo_files} validate --no-net)
file(READ ${metainfo_files} metainfo)
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" launchable "${metainfo}")
if(NOT "${CMAKE_MATCH_1}" STREQUAL "tarvo.desktop")
    fail("the metainfo launches \"${CMAKE_MATCH_1}\", not the installed tarvo.desktop")
endif()
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${metainfo}")
if(NOT "${CMAKE_MATCH_1}" STREQUAL "${VERSION}")
    fail("the metainfo's release is \"${CMAKE_MATCH_1}\", the project's version is ${VERSION}")
endif()

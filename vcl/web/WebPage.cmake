# The page a program built on the web backend runs in.
#
# vcl_web_fonts(<target> FORMS <file>... SOURCES <file>... TEXT <text>)
#   Cuts the desktop's font stand-ins down to the letters the program writes
#   (webfonts.py) into the build tree's fonts/, for every page there.
# vcl_web_page(<target> OUTPUT <file> TITLE <title> BOOT <script> ICON <png>)
#   Writes a page from page.html.in, with desktop.css, the fonts and BOOT
#   inline: the tests' page, beside their programs.
# vcl_web_site(<target> OUTPUT <dir> TITLE <title> PROGRAM <target> ICON <png>
#              [APP_ICONS <size>=<png>...] [FIRST_MESSAGE <caption> <text> <icon>])
#   Writes the folder to deploy (site.py): the page that starts PROGRAM, its
#   files under hashed names, its manifest and service worker (sw.js.in).
#   FIRST_MESSAGE is the program's first message box (its icon 0 none, 1
#   warning, 2 information, 3 error), which the page then shows itself until
#   the program's takes its place (first-screen.js). <dir>-headers.txt is the
#   Content-Security-Policy header a host should send with it.
set(VCL_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
# emscripten's own; it minifies the page's scripts with Debian's node-terser.
find_program(VCL_WEB_NODE node REQUIRED DOC "Node.js: Debian package nodejs")

function(vcl_web_fonts target)
    cmake_parse_arguments(PARSE_ARGV 1 FONTS "" "TEXT" "FORMS;SOURCES")
    # Debian's fonts-liberation and fonts-blankenburg, whose copyright files
    # go with the cut fonts; Debian's python3, for which its fonttools and
    # python3-brotli are installed.
    set(liberation /usr/share/fonts/truetype/liberation)
    set(outputs ${CMAKE_BINARY_DIR}/fonts.css ${CMAKE_BINARY_DIR}/fonts.preload)
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND /usr/bin/python3 -B ${VCL_WEB_DIR}/webfonts.py --out ${CMAKE_BINARY_DIR}
                --form ${FONTS_FORMS} --source ${FONTS_SOURCES} --text "${FONTS_TEXT}"
                --face "MS Sans Serif=Liberation Sans" --face "Times New Roman=Liberation Serif"
                --face "Excalibur Logotype=Blankenburg_UNZ1A"
                --file "Liberation Sans:400=${liberation}/LiberationSans-Regular.ttf"
                --file "Liberation Sans:700=${liberation}/LiberationSans-Bold.ttf"
                --file "Liberation Serif:400=${liberation}/LiberationSerif-Regular.ttf"
                --file "Liberation Serif:700=${liberation}/LiberationSerif-Bold.ttf"
                --file "Blankenburg_UNZ1A:400=/usr/share/fonts/truetype/blankenburg/Blankenburg_UNZ1A.ttf"
                --alphabet "Liberation Sans:400" --caption "Liberation Sans:700"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/doc/fonts-liberation/copyright
                ${CMAKE_BINARY_DIR}/fonts/COPYING.Liberation
        COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/doc/fonts-blankenburg/copyright
                ${CMAKE_BINARY_DIR}/fonts/COPYING.Blankenburg
        DEPENDS ${VCL_WEB_DIR}/webfonts.py ${FONTS_FORMS} ${FONTS_SOURCES}
        COMMENT "Cutting the page's fonts down to the program's letters"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

function(vcl_web_page target)
    cmake_parse_arguments(PARSE_ARGV 1 PAGE "" "OUTPUT;TITLE;BOOT;ICON" "")
    add_custom_command(
        OUTPUT ${PAGE_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${VCL_WEB_DIR}/page.html.in -DOUTPUT=${PAGE_OUTPUT}
                -DSTYLE=${VCL_WEB_DIR}/desktop.css -DFONTS=${CMAKE_BINARY_DIR} -DBOOT=${PAGE_BOOT}
                "-DTITLE=${PAGE_TITLE}" -DICON=${PAGE_ICON} -P ${VCL_WEB_DIR}/MakePage.cmake
        DEPENDS ${VCL_WEB_DIR}/page.html.in ${VCL_WEB_DIR}/MakePage.cmake ${VCL_WEB_DIR}/desktop.css ${PAGE_BOOT}
                ${CMAKE_BINARY_DIR}/fonts.css ${CMAKE_BINARY_DIR}/fonts.preload
        COMMENT "Writing ${PAGE_OUTPUT}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${PAGE_OUTPUT})
endfunction()

function(vcl_web_site target)
    cmake_parse_arguments(PARSE_ARGV 1 SITE "" "OUTPUT;TITLE;PROGRAM;ICON" "APP_ICONS;FIRST_MESSAGE")
    set(first "")
    if(SITE_FIRST_MESSAGE)
        # In the message boxes' font: MS Sans Serif at 11 pixels, which
        # Liberation Sans stands in for (vcl_web_fonts).
        set(first --first ${SITE_FIRST_MESSAGE} "Liberation Sans" 11)
    endif()
    set(icons "")
    set(icon_files "")
    foreach(icon IN LISTS SITE_APP_ICONS)
        string(REGEX MATCH "^[0-9]+" size "${icon}")
        string(REGEX REPLACE "^[0-9]+=" "" file "${icon}")
        list(APPEND icons "${size}=${file}")
        list(APPEND icon_files ${file})
    endforeach()
    # message-icons.js: written by the layer's build (vcl/web/CMakeLists.txt).
    set(scripts ${CMAKE_BINARY_DIR}/message-icons.js ${VCL_WEB_DIR}/frames.js ${VCL_WEB_DIR}/first-screen.js
                ${VCL_WEB_DIR}/program.js)
    add_custom_command(
        OUTPUT ${SITE_OUTPUT}/index.html ${SITE_OUTPUT}/sw.js ${SITE_OUTPUT}-headers.txt
        COMMAND /usr/bin/python3 -B ${VCL_WEB_DIR}/site.py --out ${SITE_OUTPUT} --template ${VCL_WEB_DIR}/page.html.in
                --title ${SITE_TITLE} --style ${VCL_WEB_DIR}/desktop.css --fonts ${CMAKE_BINARY_DIR}
                # The notice's two faces.
                --preload LiberationSans-400.woff2 LiberationSans-700.woff2
                --script ${scripts} --program $<TARGET_FILE:${SITE_PROGRAM}> --icon ${SITE_ICON}
                --app-icon ${icons} --worker ${VCL_WEB_DIR}/sw.js.in --node ${VCL_WEB_NODE} ${first}
                # The header a host sends, with the hashes of what is inline.
                --headers ${SITE_OUTPUT}-headers.txt
        DEPENDS ${SITE_PROGRAM} ${VCL_WEB_DIR}/site.py ${VCL_WEB_DIR}/minify.cjs ${VCL_WEB_DIR}/page.html.in ${VCL_WEB_DIR}/desktop.css
                ${VCL_WEB_DIR}/sw.js.in ${scripts} ${SITE_ICON} ${icon_files}
                ${CMAKE_BINARY_DIR}/fonts.css ${CMAKE_BINARY_DIR}/fonts.preload
        COMMENT "Writing the site to deploy, ${SITE_OUTPUT}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${SITE_OUTPUT}/index.html)
endfunction()

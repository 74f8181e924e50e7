# Run by vcl_web_page: writes OUTPUT from page.html.in, with the style, the
# fonts' rules and preload links, the first screen and the boot script put in
# whole, so that the page needs no request for them.
file(READ ${STYLE} PAGE_STYLE)
file(READ ${FONTS}/fonts.css PAGE_FONT_FACES)
file(READ ${FONTS}/fonts.preload PAGE_PRELOADS)
file(READ ${BOOT} PAGE_BOOT)
set(PAGE_TITLE "${TITLE}")
set(PAGE_ICON "${ICON}")
set(PAGE_SCRIPT "")
set(PAGE_CODE "")
if(SCRIPT)
    # The program's code is fetched and compiled while the page and its
    # script are read; the boot script hands it to the program. The preload
    # lets the browser ask for it as soon as it sees the page's head, before
    # the first script has run.
    string(REGEX REPLACE "\\.js$" ".wasm" wasm "${SCRIPT}")
    set(PAGE_CODE "<link rel=\"preload\" href=\"${wasm}\" as=\"fetch\" type=\"application/wasm\" crossorigin>
<script>window.programCode = WebAssembly.compileStreaming(fetch('${wasm}'));</script>")
    set(PAGE_SCRIPT "<script src=\"${SCRIPT}\"></script>")
endif()
set(PAGE_FIRST_SCREEN "")
if(DEFINED FIRST_CAPTION)
    # Drawn as the page is read, before the program's script, which the
    # parser waits for.
    set(attributes "")
    foreach(name CAPTION TEXT ICON FACE HEIGHT)
        set(value "${FIRST_${name}}")
        string(REPLACE "&" "&amp;" value "${value}")
        string(REPLACE "\"" "&quot;" value "${value}")
        string(REPLACE "<" "&lt;" value "${value}")
        string(TOLOWER ${name} attribute)
        string(APPEND attributes " data-${attribute}=\"${value}\"")
    endforeach()
    file(READ ${CMAKE_CURRENT_LIST_DIR}/frames.js frames)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/first-screen.js first_screen)
    set(PAGE_FIRST_SCREEN "<script${attributes}>\n${frames}${first_screen}</script>")
endif()
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)

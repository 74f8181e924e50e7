# Run by vcl_web_page: writes OUTPUT from page.html.in, with the style, the
# fonts' rules and preload links and the boot script put in whole, so that
# the page needs no request for them.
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
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)

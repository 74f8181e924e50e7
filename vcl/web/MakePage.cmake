# Run by vcl_web_page: writes OUTPUT from page.html.in, with the style, the
# fonts' rules and preload links, the boot script and, given INLINE, the
# program's script put in whole, so that the page needs no request for them.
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
    if(INLINE)
        # In the page itself: the program's script would otherwise wait its
        # turn for one of the few connections a browser opens to a server,
        # behind the code and the fonts, and hold the page up meanwhile.
        file(READ ${INLINE} script)
        if(script MATCHES "</script")
            message(FATAL_ERROR "${INLINE} holds \"</script\", which would end it inside the page")
        endif()
        # Its first line asks Chromium to compile all of it while the page is
        # read, which it is while the code downloads, rather than each
        # function when the program first calls it (explicit compile hints;
        # other browsers read a comment).
        set(PAGE_SCRIPT "<script>//# allFunctionsCalledOnLoad\n${script}</script>")
    else()
        set(PAGE_SCRIPT "<script src=\"${SCRIPT}\"></script>")
    endif()
endif()
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
